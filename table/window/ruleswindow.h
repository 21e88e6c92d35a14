// The rules of the game inside the game (F1): the aim, a turn, every card with its picture, the
// events, the look-ahead, scoring and the verdicts. The card list, the counts, the thresholds
// and the verdict texts are read from the engine, so the page cannot drift from the game.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QWidget;

namespace taviro {

class RulesWindow : public QDialog {
    Q_OBJECT
public:
    // keysOf names the key of a table control by its object name ("CMDActive" -> "A"), so that
    // the page tells the same keys as the tooltips.
    RulesWindow(QWidget* parent, const QString& imageFolder,
                const std::function<QString(const char*)>& keysOf);

    // The page as HTML; public so that it can be checked without opening the window.
    static QString Page(const std::function<QString(const char*)>& keysOf);
};

}  // namespace taviro

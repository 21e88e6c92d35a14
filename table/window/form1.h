// Form1, the table: the game's one window. It owns the one GameState and the three rooms that
// work on it: the view (laying out and painting the table), the controller (clicks, keys and
// focus) and the speech (what a screen reader is told). It is the engine's TableHost and runs
// each action: the engine, then the layout, the description, the focus and the announcement.
// Every control carries its name as objectName ("LBCard(3)" for array elements) so that tests
// and accessibility tools can find it.
#pragma once

#include "actions.h"
#include "alphaimage/pictureobject.h"
#include "game.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace alphaimage {
class AlphaImage;
}

namespace taviro {

using alphaimage::AlphaImage;
using alphaimage::PictureRef;

class TableController;
class TableSpeech;
class TableView;

class Form1 : public QWidget, public TableHost {
    Q_OBJECT
public:
    // Builds every control, loads the card pictures from imageFolder and starts the one game.
    explicit Form1(RandomSource& random, const QString& imageFolder = DefaultImageFolder(),
                   QWidget* parent = nullptr);
    ~Form1() override;

    // The installed share/taviro/img found from the executable's folder when there is one, else the
    // folder "img" beside the executable (the build tree), wherever the program was started from.
    static QString DefaultImageFolder();

    const GameState& State() const { return state_; }
    // Lets a benchmark put a saved position back between runs; the game itself never uses it.
    void RestoreStateForBench(const GameState& saved);
    // True once the game has ended through Quit; no click reaches the engine after that.
    bool Ended() const { return ended_; }

    // TableHost
    void Log(const std::string& text) override;
    void Redraw() override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void Quit() override;
    void SetNinjaCaption(const std::string& text) override;
    void HideLookAhead() override;
    void ShiftLookAheadCard(int16_t slot) override;

    // Lays the whole table out from the state and describes it for screen readers.
    void ShowAll();
    // Appends one line to the log box and keeps it in view.
    void DebugTxt(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Runs one engine operation for a click; the end of the game unwinds to here.
    void RunEngine(const std::function<void(Game&)>& operation);
    // Writes the log lines held back so far into the box, in one edit.
    void WriteHeldLog();

    GameState state_{};
    Game game_;
    bool ended_ = false;
    std::unique_ptr<TableView> view_;
    TableController* controller_ = nullptr;  // a child of the window
    std::unique_ptr<TableSpeech> speech_;
    // While the engine runs a click, its log lines wait here and go into the box together, before
    // anything is painted: one edit, one scroll. A message box takes them first.
    bool holdingLog_ = false;
    QString heldLog_;
    // While an action runs: no control hidden by a redraw hands the focus on (the action gives
    // it where the player goes next), and the texts it logs wait to be announced together.
    bool actionRunning_ = false;
    QStringList actionLog_;
};

}  // namespace taviro

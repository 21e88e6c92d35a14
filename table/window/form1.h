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
#include <optional>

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

private:
    // What the engine asked of the table while one action runs, done when it has returned.
    struct ActionInProgress {
        QStringList logged;     // every line it logged, for the log box and the announcement
        qsizetype written = 0;  // how many of them are in the box already
        bool tableChanged = false;
    };

    // Runs one engine operation for a click or a key, then shows what it changed, moves the
    // focus and speaks; the end of the game unwinds to here.
    void RunEngine(const std::function<void(Game&)>& operation, const Action* action = nullptr);
    // Writes the action's log lines not yet written, and lays the table out if it changed.
    void ShowWhatTheActionChanged();
    void LayOutAndDescribe();
    static QString LogLine(const QString& text);
    [[noreturn]] static void StopOnInconsistentState(const std::string& fault);

    GameState state_{};
    Game game_;
    bool ended_ = false;
    std::unique_ptr<TableView> view_;
    TableController* controller_ = nullptr;  // a child of the window
    std::unique_ptr<TableSpeech> speech_;
    std::optional<ActionInProgress> action_;  // while the engine runs an action
};

}  // namespace taviro

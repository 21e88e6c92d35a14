// The table's speech: what a screen reader is told of each control (names and descriptions from
// the state the table shows), what each action did, the status on its key, and the way into the
// log and back. It reads the state and the controls and changes neither, apart from their
// accessible names.
#pragma once

#include "actions.h"
#include "game.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace taviro {

class Announcer;
struct TableControls;

class TableSpeech {
public:
    TableSpeech(QWidget& window, const GameState& state, const TableControls& controls);

    // The keys that speak the status and step into the log and back; backToCards puts the focus
    // where the player acts next when the control the log was entered from is gone.
    void SetUpSpokenKeys(std::function<void()> backToCards);
    // Keeps the templates, the picture store, the card pictures (their labels speak for them)
    // and the frames out of what a screen reader is shown of the table, and names the card
    // labels before their first caption; once, after start-up.
    void TidyAccessibleTree();

    // Names and descriptions for screen readers, written again from the state after a layout.
    void Describe();
    // Says the message to a screen reader, wherever the focus is.
    void Announce(const QString& message);
    // Tells a screen reader what the action just run did, in one message: the state before it,
    // the control that had the focus then, the texts it logged and the action (none for the
    // deal of a new game).
    void AnnounceAction(const GameState& before, const QWidget* focusBefore,
                        const QStringList& logged, const Action* action);
    // Tells why a key whose control is not on the table now does nothing.
    void AnnounceRefusal(Action action);

private:
    QWidget& window_;
    const GameState& state_;
    const TableControls& c_;
    Announcer* announcer_ = nullptr;
};

}  // namespace taviro

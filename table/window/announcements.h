// What the table tells a screen reader of its own accord, built from the state alone: what an
// action did, the event just drawn, and the status on demand.
#pragma once

#include "actions.h"
#include "game.h"

#include <QString>
#include <QStringList>

namespace taviro {

// "Счёт: 3 балла. В колоде 80 карт." (the clans' goals have a key of their own).
QString StatusAnnouncement(const GameState& s);
// The event waiting in the hand: what it will do, what blocks it and which hand cards could.
QString EventAnnouncement(const GameState& s);
// The event waiting, short, for a control that tells its rule already: "Событие: Рейд. В руке:
// карта 2 (Самурай)."
QString EventNamedAnnouncement(const GameState& s);
// What one action did, in one message: the log lines it wrote (in words), the event that struck
// or was blocked, the new score, the cards that came to the hand, the event it drew (short when
// the focus is on «Ход», which tells its rule), the card it chose (when the focus, which says
// that itself, is not on it); or, for an action that changed nothing, why.
struct SpokenAction {
    const GameState& before;
    const GameState& after;
    const QStringList& logLines;
    const Action* action = nullptr;  // the action run, when it is known
    bool choiceHasFocus = false;
    bool eventHasFocus = false;
    // The focused card's name when the focus stayed on a slot whose card changed; else empty.
    QString focusedCardNow;
};
QString MoveAnnouncement(const SpokenAction& done);

}  // namespace taviro

// What the table tells a screen reader of its own accord, built from the state alone: what an
// action did, the event just drawn, and the status on demand.
#pragma once

#include "game.h"

#include <QString>
#include <QStringList>

namespace taviro {

// "Счёт: 3 балла. В колоде 80 карт. Цели кланов: клан 1 «Крест» — 2, ...".
QString StatusAnnouncement(const GameState& s);
// The event waiting in the hand: what it will do, what blocks it and which hand cards could.
QString EventAnnouncement(const GameState& s);
// What one action did, in one message: the log lines it wrote, the new score, the event it drew,
// and the card it chose (when the focus, which says that itself, is not on it).
QString MoveAnnouncement(const GameState& before, const GameState& after,
                         const QStringList& logLines, bool choiceHasFocus);

}  // namespace taviro

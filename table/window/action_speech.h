// What an action did and what the table holds, in the few words a player listening needs: the
// cards that came to the hand, an event that struck or was blocked, the log's lines in words
// (a capture with its clan, the reshuffles once), why a refused action did nothing, the play
// line as a run and the clans' goals. Built from states alone.
#pragma once

#include "actions.h"
#include "game.h"

#include <QString>
#include <QStringList>

namespace taviro {

// "В руку пришла карта 3: Самурай, клан 2 «Две черты»" for one card come to the hand, "Новая
// рука: Солдат клана 1, Посланник, ..." for several; empty when none came.
QString ArrivedCards(const GameState& before, const GameState& after);
// The hand slot of the one card that came to the hand, or 0 when none or several came.
int ArrivedSlot(const GameState& before, const GameState& after);
// The event that was waiting before and is gone after: what blocked it, or what it did.
QString EventOutcome(const GameState& before, const GameState& after);
// "Поменялись местами: Солдат — теперь карта 4, Самурай — теперь карта 1" for a swap in the
// look-ahead; empty for any other action.
QString SwapWords(const GameState& before, const GameState& after);
// The log's lines as a player hears them: the reshuffles of a deal as one sentence in words, a
// capture and a goal given back followed by their clan and the goals it has left.
QStringList SpokenLogLines(const GameState& before, const GameState& after,
                           const QStringList& logLines);
// Why the action did nothing in this state, in a few words (the rule it breaks); empty when the
// rules allow it.
QString Refusal(const GameState& s, Action action);
// "Линия: Солдат, Кавалерия клана 3; нужна ещё одна карта клана 3."
QString LineAnnouncement(const GameState& s);
// "Цели: клан 1 «Крест» — 2, ...", the clans with goals left first named.
QString GoalsAnnouncement(const GameState& s);

}  // namespace taviro

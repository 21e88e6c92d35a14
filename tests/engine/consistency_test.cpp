/*
 * Breaks a freshly set up game state in one way per case and expects CheckConsistency to answer
 * with a text instead of the empty string it gives for a consistent state.
 */
#include "engine_fixture.h"
#include "game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace taviro::testing {
namespace {

using namespace ids;

using ConsistencyTest = EngineTest;

TEST_F(ConsistencyTest, FindsEachKindOfBrokenState) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> breakIt;
    };
    // Cases that write ++t.DrawPos first move the next card into the dealt part, so the fault is
    // the extra hand card or the stray card in play, not a card taken from the undealt part.
    const Case cases[] = {
        {"a card twice in the deck", [](GameState& t) { t.DeckOrder[50] = t.DeckOrder[51]; }},
        {"a changed card", [](GameState& t) { t.Cards[7].Kind = Leader; }},
        {"a hand card in the undealt part",
         [](GameState& t) { t.Place[t.DeckOrder[40]] = InHand; }},
        {"six hand cards", [](GameState& t) { t.Place[t.DeckOrder[++t.DrawPos]] = InHand; }},
        {"DrawPos past the deck", [](GameState& t) { t.DrawPos = 101; }},
        {"PlayTop 0", [](GameState& t) { t.PlayTop = 0; }},
        {"PlayTop 7", [](GameState& t) { t.PlayTop = 7; }},
        {"a line card not in play", [](GameState& t) { t.Place[t.PlayLine[1]] = Removed; }},
        {"a card in play off the line",
         [](GameState& t) { t.Place[t.DeckOrder[++t.DrawPos]] = InPlay; }},
        {"four goals", [](GameState& t) { t.ClanGoals[3] = 4; }},
        {"an unknown turn", [](GameState& t) { t.Turn = static_cast<TurnState>(4); }},
        {"a draw pending with a full hand", [](GameState& t) { t.Turn = DrawPending; }},
        {"an event pending without an event", [](GameState& t) { t.Turn = EventPending; }},
        {"a pick outside the look-ahead", [](GameState& t) { t.LookPick = 2; }},
        {"a selection past five", [](GameState& t) { t.SelectedSlot = 6; }},
    };
    for (const Case& c : cases) {
        // Clears the damage of the case before, so that each case is judged by its own fault.
        s = GameState{};
        // Five hand cards make the hand full, which the six-card and pending-draw cases rely on;
        // the line gives PlayLine[1] a card to lose.
        Setup({.line = {Soldier2, Cavalry3},
               .hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}});
        c.breakIt(s);
        // Any text passes: the test does not compare which fault is reported.
        EXPECT_NE(CheckConsistency(s), "") << c.name;
    }
}

}  // namespace
}  // namespace taviro::testing

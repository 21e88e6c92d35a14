/*
 * Tests the engine's detection of a damaged game state, first by calling CheckConsistency directly
 * and then through Perform. The first test lays out a whole position, damages it in one way per
 * case and expects a fault text; an empty text means a whole state. The second damages one field
 * and expects Perform to throw InconsistentState in a debug build, with the fault text naming that
 * field.
 */
#include "actions.h"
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
        // Setup assigns neither LookPick nor SelectedSlot itself, so a fresh state keeps the
        // damage of one case out of the next.
        s = GameState{};
        // Two line cards and five hand cards give DrawPos 7, PlayTop 3 and a play turn. The cases
        // build on these numbers: position 40 is undealt, and ++t.DrawPos reaches position 8,
        // whose card is neither in the hand nor in play.
        Setup({.line = {Soldier2, Cavalry3},
               .hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}});
        c.breakIt(s);
        EXPECT_NE(CheckConsistency(s), "") << c.name;
    }
}

// In a debug build every move proves the state whole, whoever makes it (the window, the
// simulator, the advisor, the soak): a broken state stops the first move after it, even one the
// rules refuse; a whole state passes.
TEST_F(ConsistencyTest, ADebugBuildChecksEveryMoveInsidePerform) {
#ifdef NDEBUG
    GTEST_SKIP() << "the release build leaves the check out";
#else
    Setup({.line = {Soldier2, Cavalry3}, .hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}});
    EXPECT_NO_THROW(Perform(g, {Operation::SelectSlot, 1}));
    s.ClanGoals[1] = 7;
    // A try block rather than EXPECT_THROW, so that the fault text can be read as well.
    try {
        Perform(g, {Operation::TakeCard, 0});  // refused in a play turn
        ADD_FAILURE() << "the broken state went unnoticed";
    } catch (const InconsistentState& broken) {
        EXPECT_NE(broken.fault.find("ClanGoals"), std::string::npos) << broken.fault;
    }
#endif
}

}  // namespace
}  // namespace taviro::testing

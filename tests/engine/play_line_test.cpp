/*
 * Exercises playing, selecting and drawing cards on hand-laid tables, checking both the resulting
 * state and the exact order of host calls. Each test lays out the shared state s with Setup,
 * adjusts SelectedSlot, Turn or ClanGoals where the layout is not enough, then runs the rule under
 * test. Because s and host outlive a single case, loops over layouts start from a fresh GameState,
 * and calls left by an earlier step are cleared before the next comparison.
 */
#include "engine_fixture.h"
#include "game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taviro::testing {
namespace {

using namespace ids;
using Calls = std::vector<std::string>;

using PlayLineTest = EngineTest;

TEST_F(PlayLineTest, TestScoreFindsTheCapturedClan) {
    struct Case {
        std::vector<CardId> line;
        // The captured clan's number, 0 when the line captures none: Soldier4, Ninja4, Cavalry4
        // gives 0, and adding Leader4 gives 4.
        int16_t clan;
    };
    const Case cases[] = {
        {{Soldier2, Cavalry2, Leader2}, 2},
        {{Soldier1, Cavalry1, Fleet1}, 1},
        {{Soldier1, Fleet1, Cavalry3}, 3},
        {{Fleet1, Soldier4, Cavalry4}, 4},
        {{Soldier4, Ninja4, Cavalry4}, 0},
        {{Soldier4, Ninja4, Cavalry4, Leader4}, 4},
        {{Ninja2, Soldier2, Cavalry2}, 2},
        {{Fleet1, Ninja1, Soldier1}, 0},
        {{Soldier1, Cavalry2, Leader1}, 0},
        {{Soldier1, Fleet1, Ninja2, Cavalry2}, 2},
        // Beyond the worked examples:
        {{}, 0},
        {{Ninja3, Fleet1, Soldier1}, 1},             // a Fleet carries a run into another clan
        {{Soldier1, Fleet1, Ninja1}, 0},             // a Ninja adds nothing after a Fleet either
        {{Cavalry1, Soldier2, Fleet1, Leader2}, 2},  // the run restarts at the new clan
        {{Soldier1, Cavalry1, Soldier2, Cavalry2, Leader2}, 2},
        {{Soldier3, Cavalry3, Ninja3, Soldier4, Cavalry4}, 0},
    };
    for (const Case& c : cases) {
        s = GameState{};
        Setup({.line = c.line});
        // front() is undefined on the empty line, so that case prints 0 instead.
        EXPECT_EQ(TestScore(s), c.clan) << "line of " << c.line.size() << " cards starting "
                                        << (c.line.empty() ? 0 : c.line.front());
    }
}

TEST_F(PlayLineTest, SelectRedrawsAndASecondClickPlays) {
    Setup({.hand = {Soldier1, Envoy1, Leader1, Ninja1, Samurai1}, .next = {Soldier2}});
    SelectSlot(g, 5);
    EXPECT_EQ(s.SelectedSlot, 5);
    EXPECT_EQ(host.calls, (Calls{"Redraw"}));

    // An Envoy cannot be selected: the old selection stays, and the table is redrawn.
    host.calls.clear();
    SelectSlot(g, 2);
    EXPECT_EQ(s.SelectedSlot, 5);
    EXPECT_EQ(host.calls, (Calls{"Redraw"}));

    // Slots that hold no card do nothing at all.
    host.calls.clear();
    const GameState before = s;
    // A full hand fills slots 1 to 5, so 0 and 6 lie just outside it on either side.
    for (int k : {0, 6, -1}) SelectSlot(g, static_cast<int16_t>(k));
    EXPECT_EQ(s, before);
    EXPECT_TRUE(host.calls.empty());

    SelectSlot(g, 5);
    EXPECT_EQ(host.calls, (Calls{"Log Играет Самурай", "Redraw"}));
    // PlayTop is the next free position, counted from 1: the first card lands in PlayLine[1] and
    // moves it to 2.
    EXPECT_EQ(s.PlayTop, 2);
    EXPECT_EQ(s.PlayLine[1], Samurai1);
    EXPECT_EQ(s.Place[Samurai1], InPlay);
    EXPECT_EQ(s.SelectedSlot, 0);
    // The same click also draws: Soldier2 fills the slot the Samurai left, so the turn is back at
    // playing.
    EXPECT_EQ(Hand(), (std::vector<CardId>{Soldier1, Envoy1, Leader1, Ninja1, Soldier2}));
    EXPECT_EQ(s.Turn, PlayPending);
}

TEST_F(PlayLineTest, RefusedPlaysChangeNothingAndCallNothing) {
    struct Case {
        const char* name;
        Layout layout;
        int16_t selected;
        TurnState turn;
    };
    const std::vector<CardId> hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1};
    // Each refusal has one cause. The look-ahead case has an empty line, so only the turn stands
    // in the way; the full line ends in Cavalry4 while slot 3 holds Leader1, so the rule against
    // repeating a kind cannot be what refuses it.
    const Case cases[] = {
        {"look-ahead open", {.hand = hand}, 4, LookAhead},
        {"line full",
         {.line = {Soldier3, Cavalry3, Ninja3, Soldier4, Cavalry4}, .hand = hand},
         3,
         PlayPending},
        {"nothing selected", {.hand = hand}, 0, PlayPending},
        {"same kind as the last card, other clan",
         {.line = {Soldier2}, .hand = hand},
         1,
         PlayPending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = GameState{};
        Setup(c.layout);
        s.SelectedSlot = c.selected;
        s.Turn = c.turn;
        host.calls.clear();
        // Taken after the selection and turn are set, so the comparison sees only what the clicks
        // change.
        const GameState before = s;
        PlaySelected(g);
        if (c.selected != 0) SelectSlot(g, c.selected);  // the second click goes the same way
        EXPECT_EQ(s, before);
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST_F(PlayLineTest, ACaptureTakesAGoalClearsTheLineAndDraws) {
    for (int16_t goalsBefore : {int16_t{3}, int16_t{0}}) {
        SCOPED_TRACE(goalsBefore);
        s = GameState{};
        host.calls.clear();
        Setup({.line = {Soldier2, Cavalry2},
               .hand = {Soldier1, Cavalry1, Leader2, Ninja1, Samurai1},
               .next = {Soldier3}});
        s.ClanGoals[2] = goalsBefore;
        s.SelectedSlot = 3;
        PlaySelected(g);
        // The first Redraw shows the capture and the second the card drawn after it; a capture
        // that ends the game has only the first.
        EXPECT_EQ(host.calls,
                  (Calls{"Log Играет Лидер", "Log Цель клана захвачена!", "Redraw", "Redraw"}));
        // A clan already at 0 stays there; the line is cleared all the same.
        EXPECT_EQ(s.ClanGoals[2], goalsBefore == 0 ? 0 : goalsBefore - 1);
        EXPECT_EQ(s.PlayTop, 1);
        for (CardId card : {Soldier2, Cavalry2, Leader2}) EXPECT_EQ(s.Place[card], Removed);
        EXPECT_EQ(HandSlots(s, 5), Soldier3);
        EXPECT_EQ(s.Turn, PlayPending);
        EXPECT_EQ(CheckConsistency(s), "");
    }
}

TEST_F(PlayLineTest, CapturingTheLastGoalEndsTheGameWithoutADraw) {
    Setup({.line = {Soldier4, Cavalry4}, .hand = {Soldier1, Cavalry1, Leader4, Ninja1, Samurai1}});
    // The index is the clan number, so only clan 4 has a goal left.
    s.ClanGoals = {0, 0, 0, 0, 1};
    s.SelectedSlot = 3;
    ExpectGameEnds([&] { PlaySelected(g); });
    EXPECT_EQ(host.calls, (Calls{"Log Играет Лидер", "Log Цель клана захвачена!", "Redraw",
                                 "ShowMessage Конец игры|" + EndMessage(12), "Quit"}));
    // Two cards in the line and five in hand came off the deck, so 7 means nothing was drawn
    // since.
    EXPECT_EQ(s.DrawPos, 7);
    EXPECT_EQ(CalcCard(s), 4);
}

TEST_F(PlayLineTest, TakeCardDrawsOnlyWhileADrawIsPending) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1}, .next = {Samurai1}});
    for (TurnState turn : {PlayPending, EventPending, LookAhead}) {
        s.Turn = turn;
        const GameState before = s;
        TakeCard(g);
        EXPECT_EQ(s, before);
    }
    EXPECT_TRUE(host.calls.empty());

    // Only the turn differs from the refused calls above, so it alone decides whether TakeCard
    // draws.
    s.Turn = DrawPending;
    TakeCard(g);
    EXPECT_EQ(host.calls, (Calls{"Redraw"}));
    EXPECT_EQ(HandSlots(s, 5), Samurai1);
    EXPECT_EQ(s.Turn, PlayPending);
}

TEST_F(PlayLineTest, TakeCardFromAnEmptyDeckEndsTheGame) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1}});
    // The hand took deck positions 1 to 4; removing everything from 5 on leaves no card to draw.
    for (int16_t p = 5; p <= MaxCards; ++p) s.Place[s.DeckOrder[p]] = Removed;
    ExpectGameEnds([&] { TakeCard(g); });
    EXPECT_EQ(host.calls, (Calls{"ShowMessage Конец игры|" + EndMessage(0), "Quit"}));
}

}  // namespace
}  // namespace taviro::testing

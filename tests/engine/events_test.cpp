/*
 * Checks what happens when an event card is the last card of the hand. Setup then leaves the turn
 * at EventPending, and ResolveEvent first sees whether the selected card blocks the event; if not,
 * the raid, ronin or assassin takes effect. DiscardFive is the other way to get rid of a raid, at
 * the cost of cards from the deck. Each test compares the recorded calls and the places of the
 * cards, and the last one covers a deck that runs out midway.
 */
#include "engine_fixture.h"
#include "game.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace taviro::testing {
namespace {

using namespace ids;
using Calls = std::vector<std::string>;

using EventsTest = EngineTest;

TEST_F(EventsTest, ASamuraiBlocksEveryEventAndALeaderAllButTheAssassin) {
    // Hand slots: 1 Samurai, 2 Leader, 3 Fleet, 4 the event; 5 lies beyond the hand.
    struct Case {
        int16_t selected;
        const char* name;
        bool blocksRaidAndRonin;
        bool blocksAssassin;
    };
    const Case cases[] = {
        {1, "Самурай", true, true},   {2, "Лидер", true, false},
        {3, "Флот", false, false},    {4, "the event itself", false, false},
        {0, "nothing", false, false}, {5, "a slot beyond the hand", false, false},
    };
    for (const Case& c : cases) {
        for (CardId event : {Raid1, Ronin1, Assassin1}) {
            SCOPED_TRACE(std::string(c.name) + " against card " + std::to_string(event));
            // Setup does not reset every field, SelectedSlot among them, and the recorded calls
            // pile up, so each case has to start from a cleared state and an empty record.
            s = GameState{};
            host.calls.clear();
            Setup({.hand = {Samurai1, Leader1, Fleet1, event},
                   .next = {Soldier2, Cavalry2, Ninja2, Soldier3, Cavalry3}});
            s.SelectedSlot = c.selected;
            // Read before the event is resolved, because a discard moves the later cards to other
            // slots.
            const CardId selected = HandSlots(s, c.selected);
            ResolveEvent(g);
            const bool blocked = event == Assassin1 ? c.blocksAssassin : c.blocksRaidAndRonin;
            EXPECT_EQ(s.Place[event], Removed);
            if (blocked) {
                EXPECT_EQ(host.calls,
                          (Calls{"Log Сброс " + std::string(c.name), "Redraw", "Redraw"}));
                EXPECT_EQ(s.Place[selected], Removed);
                // Four cards lose the event and the blocker and gain one replacement: 4 - 2 + 1 =
                // 3, which is short of a full hand, so the turn goes to drawing.
                EXPECT_EQ(CalcCard(s), 3);
                EXPECT_EQ(s.Turn, DrawPending);
                EXPECT_EQ(s.SelectedSlot, 0);
            } else {
                // The three events log different things when they are not blocked, so this only
                // rules out a discard line as the first call. The empty check comes first because
                // front() needs an element.
                EXPECT_TRUE(host.calls.empty() || host.calls.front().rfind("Log Сброс", 0) != 0);
                EXPECT_EQ(s.SelectedSlot, c.selected);
            }
            EXPECT_EQ(CheckConsistency(s), "");
        }
    }
}

TEST_F(EventsTest, AnUnblockedRaidReplacesTheWholeHandAndLeavesTheLine) {
    // Samurai1 and Leader1 are in the hand but nothing is selected, so neither blocks. Raid2 would
    // be the fifth new card and is passed over for Samurai2.
    Setup({.line = {Soldier3},
           .hand = {Soldier1, Cavalry1, Leader1, Samurai1, Raid1},
           .next = {Soldier2, Cavalry2, Leader2, Ninja2, Raid2, Samurai2}});
    ResolveEvent(g);
    // Unlike DiscardHand, the raid removes the old hand without a log line for each card.
    EXPECT_EQ(host.calls, (Calls{"Log Перетасовка 0:Рейд", "Redraw"}));
    for (CardId card : {Soldier1, Cavalry1, Leader1, Samurai1, Raid1})
        EXPECT_EQ(s.Place[card], Removed);
    EXPECT_EQ(Hand(), (std::vector<CardId>{Soldier2, Cavalry2, Leader2, Ninja2, Samurai2}));
    EXPECT_EQ(s.PlayTop, 2);
    EXPECT_EQ(s.Place[Soldier3], InPlay);
    EXPECT_EQ(s.Turn, PlayPending);
}

TEST_F(EventsTest, ARoninGivesAGoalBackToTheFirstClanThatHasLostSome) {
    struct Case {
        std::array<int16_t, 5> before, after;
        Calls calls;
    };
    // A clan gets a goal back only when it has 1 or 2 left. In the first case clan 2 goes from 1
    // to 2 and clan 3 is not reached; in the second the clans stand at 3 or 0, so nothing changes;
    // in the third clan 4 is found after three clans at 0.
    const Case cases[] = {
        {{0, 3, 1, 2, 0}, {0, 3, 2, 2, 0}, {"Log Клан  2 вернул цель!", "Redraw"}},
        {{0, 3, 3, 0, 0}, {0, 3, 3, 0, 0}, {"Redraw"}},
        {{0, 0, 0, 0, 2}, {0, 0, 0, 0, 3}, {"Log Клан  4 вернул цель!", "Redraw"}},
    };
    for (const Case& c : cases) {
        s = GameState{};
        host.calls.clear();
        Setup({.hand = {Soldier1, Cavalry1, Ronin1}});
        s.ClanGoals = c.before;
        ResolveEvent(g);
        EXPECT_EQ(s.ClanGoals, c.after);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(s.Place[Ronin1], Removed);
        EXPECT_EQ(s.Turn, DrawPending);
    }
}

TEST_F(EventsTest, AnAssassinKillsTheFirstLeaderInDeckOrderWhicheverIsSelected) {
    Setup({.hand = {Soldier1, Leader3, Leader1, Assassin1}});
    // Slot 3 is Leader1, yet Leader3 dies because it was dealt earlier; neither the selection nor
    // the lower id matters.
    s.SelectedSlot = 3;
    ResolveEvent(g);
    EXPECT_EQ(host.calls, (Calls{"Log Убит Лидер", "Redraw"}));
    EXPECT_EQ(s.Place[Leader3], Removed);
    EXPECT_EQ(s.Place[Leader1], InHand);
    EXPECT_EQ(s.Place[Assassin1], Removed);
    // The number stays although only two cards are left, so it no longer names a card.
    EXPECT_EQ(s.SelectedSlot, 3);
    EXPECT_EQ(s.Turn, DrawPending);
}

TEST_F(EventsTest, AnAssassinWithoutALeaderKillsTheLastCardPlayedOrNothing) {
    Setup({.line = {Soldier1, Cavalry2, Leader3}, .hand = {Soldier2, Assassin1}});
    ResolveEvent(g);
    EXPECT_EQ(host.calls, (Calls{"Log Убит Лидер", "Redraw"}));
    // Three played cards put PlayTop at 4; losing the last one takes it back to 3.
    EXPECT_EQ(s.PlayTop, 3);
    EXPECT_EQ(s.Place[Leader3], Removed);
    EXPECT_EQ(s.PlayLine[3], Leader3);  // only PlayTop marks the end of the line
    EXPECT_EQ(CheckConsistency(s), "");

    // With no leader in the hand and no card on the line there is no victim, and only the assassin
    // itself goes.
    s = GameState{};
    host.calls.clear();
    Setup({.hand = {Soldier2, Assassin1}});
    ResolveEvent(g);
    EXPECT_EQ(host.calls, (Calls{"Redraw"}));
    EXPECT_EQ(s.Place[Assassin1], Removed);
    EXPECT_EQ(s.Place[Soldier2], InHand);
    EXPECT_EQ(s.Turn, DrawPending);
}

TEST_F(EventsTest, ResolveEventOutsideAnEventDoesNothing) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}});
    const GameState before = s;
    ResolveEvent(g);
    EXPECT_EQ(s, before);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EventsTest, DiscardFiveThrowsAwayTheRaidAndTheFourCardsDealtAfterIt) {
    const std::vector<CardId> next = {Soldier2, Cavalry2, Leader2, Ninja2, Samurai2, Soldier3};
    // One full hand and one of four cards, both ending in the raid: the cards before it must stay
    // in either case.
    for (const std::vector<CardId>& others :
         {std::vector<CardId>{Soldier1, Cavalry1, Leader1, Ninja1},
          std::vector<CardId>{Soldier1, Cavalry1, Leader1}}) {
        SCOPED_TRACE(others.size());
        s = GameState{};
        host.calls.clear();
        std::vector<CardId> hand = others;
        hand.push_back(Raid1);
        Setup({.hand = hand, .next = next});
        DiscardFive(g);
        EXPECT_EQ(host.calls, (Calls{"Redraw"}));
        std::vector<CardId> expected = others;
        // Five cards go, the raid and the next four, so the fifth card dealt is the one that
        // stays.
        expected.push_back(Samurai2);
        EXPECT_EQ(Hand(), expected);
        for (CardId card : {Raid1, Soldier2, Cavalry2, Leader2, Ninja2})
            EXPECT_EQ(s.Place[card], Removed);
        EXPECT_EQ(s.Turn, others.size() == 4 ? PlayPending : DrawPending);
        EXPECT_EQ(CheckConsistency(s), "");
    }
}

TEST_F(EventsTest, ARedealThatRunsOutOfCardsEndsTheGameWithoutARedraw) {
    Setup({.hand = {Soldier1, Cavalry1, Raid1}, .next = {Soldier2, Cavalry2}});
    // The hand fills positions 1 to 3 and the next cards 4 and 5, so just two cards can still be
    // dealt.
    for (int16_t p = 6; p <= MaxCards; ++p) s.Place[s.DeckOrder[p]] = Removed;
    const GameState start = s;
    ExpectGameEnds([&] { ResolveEvent(g); });
    EXPECT_EQ(host.calls.size(), 2u);

    // The first operation has used up the layout, so the second starts from the saved copy.
    s = start;
    host.calls.clear();
    ExpectGameEnds([&] { DiscardFive(g); });
    EXPECT_EQ(host.calls.size(), 2u);
}

}  // namespace
}  // namespace taviro::testing

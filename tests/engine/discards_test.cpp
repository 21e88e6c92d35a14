/*
 * Checks three ways of throwing cards away: one selected card, the whole hand, and the hand
 * together with the played line. Setup fixes the deck order, so the replacement cards are known in
 * advance. One operation then runs on g, and the tests compare the calls recorded by host, in
 * order, and the state left in s.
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

using DiscardsTest = EngineTest;

TEST_F(DiscardsTest, DiscardSelectedThrowsTheCardAwayAndDrawsItsReplacement) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}, .next = {Soldier2}});
    // Slots count from the oldest card, so 2 names Cavalry1. Its removal moves the later cards up
    // one slot, and the drawn card comes last.
    s.SelectedSlot = 2;
    DiscardSelected(g);
    EXPECT_EQ(host.calls, (Calls{"Log Сброс Кавалерия", "Redraw", "Redraw"}));
    EXPECT_EQ(s.Place[Cavalry1], Removed);
    EXPECT_EQ(Hand(), (std::vector<CardId>{Soldier1, Leader1, Ninja1, Samurai1, Soldier2}));
    EXPECT_EQ(s.SelectedSlot, 0);
    EXPECT_EQ(s.Turn, PlayPending);
}

TEST_F(DiscardsTest, DiscardSelectedWithoutACardInTheSlotDoesNothing) {
    // Slot 5 of a four-card hand, as a short re-deal can leave it.
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1}});
    for (int16_t slot : {int16_t{0}, int16_t{5}}) {
        s.SelectedSlot = slot;
        const GameState before = s;
        DiscardSelected(g);
        EXPECT_EQ(s, before);
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(DiscardsTest, DiscardHandLogsEveryCardBeforeTheRedealAndKeepsTheSelectedSlot) {
    // Raid1 sits where the fifth new card would come from, so the deal has to go one position
    // further, to Samurai2.
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1},
           .next = {Soldier2, Cavalry2, Leader2, Ninja2, Raid1, Samurai2}});
    s.SelectedSlot = 3;
    DiscardHand(g);
    EXPECT_EQ(host.calls,
              (Calls{"Log Сброс Солдат", "Log Сброс Кавалерия", "Log Сброс Лидер",
                     "Log Сброс Ниндзя", "Log Сброс Самурай", "Log Перетасовка 0:Рейд", "Redraw"}));
    // The raid went back into the deck; slot 3 now names the third new card.
    EXPECT_EQ(Hand(), (std::vector<CardId>{Soldier2, Cavalry2, Leader2, Ninja2, Samurai2}));
    EXPECT_EQ(s.Place[Raid1], InDeck);
    EXPECT_EQ(s.SelectedSlot, 3);
    EXPECT_EQ(s.Turn, PlayPending);
    EXPECT_EQ(CheckConsistency(s), "");
}

TEST_F(DiscardsTest, DiscardHandAndLineAlsoClearsTheLineSilentlyAndRedrawsTwice) {
    // Without .next the deck goes on with ids 2 to 6, all soldiers, so no event disturbs the deal.
    Setup({.line = {Soldier3, Cavalry4}, .hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}});
    DiscardHandAndLine(g);
    EXPECT_EQ(host.calls, (Calls{"Log Сброс Солдат", "Log Сброс Кавалерия", "Log Сброс Лидер",
                                 "Log Сброс Ниндзя", "Log Сброс Самурай", "Redraw", "Redraw"}));
    // PlayTop is the next free place on the line, so 1 means an empty line.
    EXPECT_EQ(s.PlayTop, 1);
    EXPECT_EQ(s.Place[Soldier3], Removed);
    EXPECT_EQ(s.Place[Cavalry4], Removed);
    EXPECT_EQ(CalcCard(s), 5);
    EXPECT_EQ(CheckConsistency(s), "");
}

TEST_F(DiscardsTest, ARedealThatRunsOutOfCardsEndsTheGameWithoutARedraw) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}, .next = {Soldier2, Cavalry2}});
    // Positions 6 and 7 hold the two next cards; with the rest removed, the third deal finds
    // nothing.
    for (int16_t p = 8; p <= MaxCards; ++p) s.Place[s.DeckOrder[p]] = Removed;
    ExpectGameEnds([&] { DiscardHandAndLine(g); });
    // Five discard lines, then ShowMessage and Quit.
    EXPECT_EQ(host.calls.size(), 5u + 2u);
    EXPECT_EQ(CalcCard(s), 2);
}

}  // namespace
}  // namespace taviro::testing

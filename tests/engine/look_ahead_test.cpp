#include "engine_fixture.h"
#include "game.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace taviro::testing {
namespace {

using namespace ids;
using Calls = std::vector<std::string>;

class LookAheadTest : public EngineTest {
protected:
    // A full hand with the Ninja in slot 4 selected, and the given cards next in the deck.
    void Open(const std::vector<CardId>& row) {
        Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}, .next = row});
        s.SelectedSlot = 4;
        UseNinja(g);
        ASSERT_EQ(host.calls, (Calls{"SetNinjaCaption Х", "Redraw"}));
        ASSERT_EQ(s.Turn, LookAhead);
        // The opening calls are checked above, so the tests list only what follows them.
        host.calls.clear();
    }
    std::vector<CardId> Row() const {
        std::vector<CardId> row;
        for (int16_t i = 1; i <= LookSize; ++i) {
            // LookSlots gives a deck position, not a card id as HandSlots does, so the card is
            // looked up in DeckOrder; 0 marks an empty slot.
            if (LookSlots(s, i) != 0) row.push_back(s.DeckOrder[LookSlots(s, i)]);
        }
        return row;
    }
};

TEST_F(LookAheadTest, HintsKeepTheRowOpenAndAClickOnAnotherCardSwapsTheTwo) {
    Open({Soldier2, Envoy1, Samurai2, Raid1, Cavalry2});
    const GameState open = s;
    // Nothing is picked yet and the row holds cards that may go, so the button only asks for a
    // choice.
    UseNinja(g);
    EXPECT_EQ(host.calls, (Calls{"Log Выделите карту для сброса"}));
    EXPECT_EQ(s, open);

    // Slot 2 is an envoy, which may not be discarded, so the next press gives the other hint and
    // keeps the pick.
    PickLookAhead(g, 2);
    UseNinja(g);
    EXPECT_EQ(host.calls, (Calls{"Log Выделите карту для сброса", "ShiftLookAheadCard 2",
                                 "Log Выделите карту тавиро"}));
    EXPECT_EQ(s.LookPick, 2);

    host.calls.clear();
    // With slot 2 picked, this exchanges Envoy1 and Raid1 in the deck order itself and clears the
    // pick.
    PickLookAhead(g, 4);
    EXPECT_EQ(host.calls, (Calls{"Redraw"}));
    EXPECT_EQ(Row(), (std::vector<CardId>{Soldier2, Raid1, Samurai2, Envoy1}));
    EXPECT_EQ(s.LookPick, 0);
    EXPECT_EQ(s.Turn, LookAhead);
    EXPECT_EQ(CheckConsistency(s), "");
}

TEST_F(LookAheadTest, DiscardingARowCardEndsTheLookAheadAndTheCardIsNeverDrawn) {
    Open({Soldier2, Samurai2, Envoy1, Raid1, Envoy2, Ronin1});
    PickLookAhead(g, 2);
    PickLookAhead(g, 2);  // a second click on the picked card acts as the Ninja button
    EXPECT_EQ(host.calls, (Calls{"ShiftLookAheadCard 2", "HideLookAhead", "Log Сброс Самурай",
                                 "Log Сброс Ниндзя", "Redraw", "Redraw", "SetNinjaCaption 4"}));
    EXPECT_EQ(s.Place[Samurai2], Removed);
    EXPECT_EQ(Hand(), (std::vector<CardId>{Soldier1, Cavalry1, Leader1, Samurai1, Soldier2}));
    EXPECT_EQ(s.Turn, PlayPending);
    EXPECT_EQ(s.LookPick, 0);
    EXPECT_EQ(s.SelectedSlot, 0);
    EXPECT_EQ(CheckConsistency(s), "");

    // The discarded Samurai keeps its deck position but is no longer a card to come: the next
    // row passes over it as the draws do, and neither counts it.
    const int16_t left = CardsLeft(s);
    EXPECT_EQ(left, s.CardTotal - s.DrawPos - 1);
    EXPECT_EQ(Row(), (std::vector<CardId>{Envoy1, Raid1, Envoy2, Ronin1}));
    EXPECT_FALSE(TESTninjacard(s));
    s.Place[Soldier1] = Removed;
    s.Turn = DrawPending;
    TakeCard(g);
    EXPECT_EQ(HandSlots(s, 5), Envoy1);
    EXPECT_EQ(CardsLeft(s), left - 1);
}

TEST_F(LookAheadTest, ASwapAcrossAThrownAwayCardMovesOnlyTheCardsShown) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1},
           .next = {Soldier2, Samurai2, Envoy1, Raid1, Cavalry2}});
    const int16_t first = s.DrawPos + 1;
    s.Place[Samurai2] = Removed;  // thrown away from an earlier row
    s.SelectedSlot = 4;
    UseNinja(g);
    EXPECT_EQ(Row(), (std::vector<CardId>{Soldier2, Envoy1, Raid1, Cavalry2}));
    PickLookAhead(g, 1);
    PickLookAhead(g, 4);
    EXPECT_EQ(Row(), (std::vector<CardId>{Cavalry2, Envoy1, Raid1, Soldier2}));
    EXPECT_EQ(s.DeckOrder[first + 1], Samurai2);  // the Removed card has not moved
    EXPECT_EQ(CheckConsistency(s), "");

    // Discarding the card now in slot 4 throws away the Soldier, not what lies at DrawPos + 4.
    PickLookAhead(g, 4);
    UseNinja(g);
    EXPECT_EQ(s.Place[Soldier2], Removed);
    EXPECT_EQ(s.Place[Raid1], InDeck);
    EXPECT_EQ(HandSlots(s, 5), Cavalry2);
}

TEST_F(LookAheadTest, ARowWithNothingToDiscardEndsWithTheSelectedCardAlone) {
    // The row ends at Ronin1; Soldier2 lies one position beyond it and does not count as a card
    // that may go.
    Open({Envoy1, Raid1, Envoy2, Ronin1, Soldier2});
    // A new selection during the look-ahead is the card that the ending discards.
    SelectSlot(g, 1);
    UseNinja(g);
    EXPECT_EQ(host.calls, (Calls{"Redraw", "HideLookAhead", "Log Сброс Солдат", "Redraw", "Redraw",
                                 "SetNinjaCaption 4"}));
    EXPECT_EQ(Hand(), (std::vector<CardId>{Cavalry1, Leader1, Ninja1, Samurai1, Envoy1}));
    for (CardId card : {Raid1, Envoy2, Ronin1}) EXPECT_EQ(s.Place[card], InDeck);
    EXPECT_EQ(s.Turn, PlayPending);
}

TEST_F(LookAheadTest, TESTninjacardLooksOnlyAtSlotsThatHoldACard) {
    BuildDeck(s);  // positions 86..100 hold the events
    std::swap(s.DeckOrder[1], s.DeckOrder[100]);
    // After the swap position 100 holds a soldier. DrawPos 96 looks at 97 to 100 and finds it, and
    // 99 sees it alone; 81 sees only envoys, 85 only raids, and 100 has no positions left.
    const std::pair<int16_t, bool> cases[] = {{70, true}, {81, false}, {85, false}, {96, true},
                                              {98, true}, {99, true},  {100, false}};
    for (auto [drawPos, expected] : cases) {
        s.DrawPos = drawPos;
        EXPECT_EQ(TESTninjacard(s), expected) << "DrawPos " << drawPos;
    }
    std::swap(s.DeckOrder[1], s.DeckOrder[100]);
    s.DrawPos = 98;
    EXPECT_FALSE(TESTninjacard(s));
}

TEST_F(LookAheadTest, AnEmptyRowEndsTheGameAtTheNextPress) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}});
    for (int16_t p = 6; p <= MaxCards; ++p) s.Place[s.DeckOrder[p]] = Removed;
    // No position is left after DrawPos, so every slot of the row is empty.
    s.DrawPos = MaxCards;
    s.SelectedSlot = 4;
    UseNinja(g);
    PickLookAhead(g, 1);  // nothing is there to click
    EXPECT_EQ(s.LookPick, 0);
    ExpectGameEnds([&] { UseNinja(g); });
    // The Ninja is discarded before the draw fails, so its line comes before the end message and
    // no Redraw follows. Setup leaves each clan its 3 goals, hence the score of 0.
    EXPECT_EQ(host.calls, (Calls{"SetNinjaCaption Х", "Redraw", "HideLookAhead", "Log Сброс Ниндзя",
                                 "ShowMessage Конец игры|" + EndMessage(0), "Quit"}));
}

}  // namespace
}  // namespace taviro::testing

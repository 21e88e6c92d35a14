// A fixture that lays out a game by hand: which cards lie on the line, in the hand and next in
// the deck, with a constant random source that leaves that layout alone.
#pragma once

#include "card_rules.h"
#include "game.h"
#include "recording_host.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace taviro::testing {

// Card ids of the deck as it is built: the first copy of each kind (per clan for kinds 1..5).
namespace ids {
constexpr CardId Soldier1 = 1, Soldier2 = 10, Soldier3 = 18, Soldier4 = 25;
constexpr CardId Cavalry1 = 31, Cavalry2 = 35, Cavalry3 = 39, Cavalry4 = 43;
constexpr CardId Leader1 = 47, Leader2 = 48, Leader3 = 49, Leader4 = 50;
constexpr CardId Ninja1 = 51, Ninja2 = 54, Ninja3 = 57, Ninja4 = 60;
constexpr CardId Samurai1 = 63, Samurai2 = 66, Samurai3 = 69, Samurai4 = 72;
constexpr CardId Fleet1 = 75, Fleet2 = 76;
constexpr CardId Envoy1 = 77, Envoy2 = 78;
constexpr CardId Raid1 = 86, Raid2 = 87;
constexpr CardId Ronin1 = 95;
constexpr CardId Assassin1 = 97;
}  // namespace ids

struct Layout {
    std::vector<CardId> line{};  // played, in order
    std::vector<CardId> hand{};  // taken after the line, oldest first
    std::vector<CardId> next{};  // the next undealt positions
};

class EngineTest : public ::testing::Test {
protected:
    GameState s{};
    RecordingHost host;
    ScriptedRandom random;
    Game g{s, host, random};

    // Deck order: line, hand, next, then every other card in building order. DrawPos is the last
    // hand position. Turn follows from the hand: an event last means EventPending, five cards
    // PlayPending, fewer DrawPending.
    void Setup(const Layout& layout) {
        BuildDeck(s);
        std::vector<CardId> order = layout.line;
        order.insert(order.end(), layout.hand.begin(), layout.hand.end());
        order.insert(order.end(), layout.next.begin(), layout.next.end());
        for (CardId id = 1; id <= MaxCards; ++id) {
            if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
        }
        ASSERT_EQ(order.size(), static_cast<std::size_t>(MaxCards)) << "a card is laid out twice";
        for (std::size_t p = 0; p < order.size(); ++p) s.DeckOrder[p + 1] = order[p];
        s.DrawPos = static_cast<int16_t>(layout.line.size() + layout.hand.size());
        s.PlayTop = 1;
        for (CardId card : layout.line) {
            s.Place[card] = InPlay;
            s.PlayLine[s.PlayTop++] = card;
        }
        for (CardId card : layout.hand) s.Place[card] = InHand;
        for (int16_t clan = 1; clan <= ClanCount; ++clan) s.ClanGoals[clan] = 3;
        if (!layout.hand.empty() && s.Cards[layout.hand.back()].Kind >= Raid) {
            s.Turn = EventPending;
        } else {
            s.Turn = layout.hand.size() == HandSize ? PlayPending : DrawPending;
        }
        ASSERT_EQ(CheckConsistency(s), "");
    }

    std::vector<CardId> Hand() const {
        std::vector<CardId> hand;
        for (int16_t k = 1; k <= HandSize; ++k) {
            if (HandSlots(s, k) != 0) hand.push_back(HandSlots(s, k));
        }
        return hand;
    }

    // Runs one operation, expecting it to end the game; returns the calls made.
    template <typename Operation>
    void ExpectGameEnds(Operation operation) {
        EXPECT_THROW(operation(), GameEnded);
        ASSERT_GE(host.calls.size(), 2u);
        EXPECT_EQ(host.calls[host.calls.size() - 2].rfind("ShowMessage Конец игры|", 0), 0u);
        EXPECT_EQ(host.calls.back(), "Quit");
    }
};

}  // namespace taviro::testing

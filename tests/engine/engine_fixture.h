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

// The id of the copy-th card (1 for the first) of a kind and clan in the deck as the engine
// builds it; kinds outside the rival clans (Fleet, Envoy, the events) have their own clan.
inline CardId CardOf(CardKind kind, int16_t clan, int copy = 1) {
    static const GameState built = [] {
        GameState deck{};
        BuildDeck(deck);
        return deck;
    }();
    for (CardId id = 1; id <= built.CardTotal; ++id) {
        if (built.Cards[id] == Card{clan, kind} && --copy == 0) return id;
    }
    ADD_FAILURE() << "the deck holds no such card: kind " << kind << ", clan " << clan;
    return 0;
}
inline CardId CardOf(CardKind kind) { return CardOf(kind, KindClans[kind]); }

// The cards the tests lay out, named by kind and clan: the first copy of each (per clan for the
// kinds of the rival clans), and a second where a test needs two.
namespace ids {
inline const CardId Soldier1 = CardOf(Soldier, 1), Soldier2 = CardOf(Soldier, 2),
                    Soldier3 = CardOf(Soldier, 3), Soldier4 = CardOf(Soldier, 4);
inline const CardId Cavalry1 = CardOf(Cavalry, 1), Cavalry2 = CardOf(Cavalry, 2),
                    Cavalry3 = CardOf(Cavalry, 3), Cavalry4 = CardOf(Cavalry, 4);
inline const CardId Leader1 = CardOf(Leader, 1), Leader2 = CardOf(Leader, 2),
                    Leader3 = CardOf(Leader, 3), Leader4 = CardOf(Leader, 4);
inline const CardId Ninja1 = CardOf(Ninja, 1), Ninja2 = CardOf(Ninja, 2), Ninja3 = CardOf(Ninja, 3),
                    Ninja4 = CardOf(Ninja, 4);
inline const CardId Samurai1 = CardOf(Samurai, 1), Samurai2 = CardOf(Samurai, 2),
                    Samurai3 = CardOf(Samurai, 3), Samurai4 = CardOf(Samurai, 4);
inline const CardId Fleet1 = CardOf(Fleet), Fleet2 = CardOf(Fleet, KindClans[Fleet], 2);
inline const CardId Envoy1 = CardOf(Envoy), Envoy2 = CardOf(Envoy, KindClans[Envoy], 2);
inline const CardId Raid1 = CardOf(Raid), Raid2 = CardOf(Raid, KindClans[Raid], 2);
inline const CardId Ronin1 = CardOf(Ronin), Ronin2 = CardOf(Ronin, KindClans[Ronin], 2);
inline const CardId Assassin1 = CardOf(Assassin),
                    Assassin2 = CardOf(Assassin, KindClans[Assassin], 2);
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
        if (!layout.hand.empty() && IsEvent(s.Cards[layout.hand.back()].Kind)) {
            s.Turn = EventPending;
        } else {
            s.Turn = layout.hand.size() == HandSize ? PlayPending : DrawPending;
        }
        ASSERT_EQ(CheckConsistency(s), "");
    }

    std::vector<CardId> Hand() const {
        const RowCards hand = HandCards(s);
        return {hand.begin(), hand.end()};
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

/*
 * Tests how the engine reads, shuffles and deals the deck. Positions run from 1 to 100 and DrawPos
 * marks the last one taken, so RndX, Redial and the look-ahead work on the positions after it.
 * DialCard sends an event back into the deck through RndX, reshuffles and tries again, while
 * DrawCard keeps the event and leaves its turn pending. Game refers to the fixture's state, host
 * and random source, so a test changes them directly and the next call sees the change.
 */
#include "engine_fixture.h"
#include "game.h"
#include "random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace taviro::testing {
namespace {

using namespace ids;

using DeckTest = EngineTest;

TEST_F(DeckTest, HandSlotsFollowDeckOrderAndCloseUpWhenACardLeaves) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1, Samurai1}});
    EXPECT_EQ(HandSlots(s, 2), Cavalry1);
    // Changing Place alone closes the gap: Leader1 moves from slot 3 to slot 2, and slot 5 becomes
    // empty, which reads as 0.
    s.Place[Cavalry1] = Removed;
    EXPECT_EQ(Hand(), (std::vector<CardId>{Soldier1, Leader1, Ninja1, Samurai1}));
    EXPECT_EQ(HandSlots(s, 5), 0);
    EXPECT_EQ(HandSlots(s, 0), 0);
    EXPECT_EQ(HandSlots(s, 6), 0);
    EXPECT_EQ(CalcCard(s), 4);
}

TEST_F(DeckTest, LookSlotsAndCardsLeftPassOverRemovedCardsAndStopAtTheDeckEnd) {
    BuildDeck(s);
    s.DrawPos = 95;
    s.Place[s.DeckOrder[97]] = Removed;
    s.Place[s.DeckOrder[99]] = Removed;
    // LookSlots returns a deck position, not a card id. After 95 the cards still to come lie at
    // 96, 98 and 100, so the fourth slot is empty.
    EXPECT_EQ(LookSlots(s, 1), 96);
    EXPECT_EQ(LookSlots(s, 2), 98);
    EXPECT_EQ(LookSlots(s, 3), 100);
    EXPECT_EQ(LookSlots(s, 4), 0);
    EXPECT_EQ(LookSlots(s, 0), 0);
    EXPECT_EQ(LookSlots(s, 5), 0);
    EXPECT_EQ(CardsLeft(s), 3);
    s.DrawPos = 100;
    for (int16_t i = 1; i <= LookSize; ++i) EXPECT_EQ(LookSlots(s, i), 0);
    EXPECT_EQ(CardsLeft(s), 0);
}

TEST_F(DeckTest, RndXStaysInTheUndealtPartWhateverTheSourceGives) {
    const double justBelowOne = std::nextafter(1.0, 0.0);
    struct Case {
        int16_t drawPos;
        double u;
        int16_t expected;
    };
    // The expected position is DrawPos + 1 + floor((100 - DrawPos) * u), held between DrawPos + 1
    // and 100. With DrawPos 30, u = 7.5 gives 31 + 525 and is cut to 100, while u = -0.25 gives 31
    // - 18 and is raised to 31; NaN also ends at 31.
    const Case cases[] = {
        {0, 0.0, 1},
        {0, 0.5, 51},
        {0, justBelowOne, 100},
        {50, 0.02, 52},  // 50 * 0.02 is exactly 1
        {99, 0.0, 100},
        {99, justBelowOne, 100},
        // A faulty source: clamped, never CardTotal + 1 and never the taken part.
        {0, 1.0, 100},
        {30, 7.5, 100},
        {30, -0.25, 31},
        {30, std::numeric_limits<double>::quiet_NaN(), 31},
        {30, std::numeric_limits<double>::infinity(), 100},
    };
    BuildDeck(s);
    for (const Case& c : cases) {
        ScriptedRandom source({c.u});
        Game game{s, host, source};
        s.DrawPos = c.drawPos;
        EXPECT_EQ(RndX(game), c.expected) << "DrawPos " << c.drawPos << ", u " << c.u;
        EXPECT_EQ(source.taken, 1);
    }
    // Near 1 the product n * u rounds up to n for many n; the clamp catches every one.
    for (int16_t drawPos = 0; drawPos < 100; ++drawPos) {
        ScriptedRandom source({}, justBelowOne);
        Game game{s, host, source};
        s.DrawPos = drawPos;
        EXPECT_EQ(RndX(game), 100) << "DrawPos " << drawPos;
    }
}

TEST_F(DeckTest, RndXAtTheLastPositionUsesNoNumber) {
    BuildDeck(s);
    s.DrawPos = 100;
    // No position is left to choose, so the last one comes back; dealing an event from position
    // 100 relies on this.
    EXPECT_EQ(RndX(g), 100);
    EXPECT_EQ(random.taken, 0);
}

// Counts the numbers a procedure takes; batches go through Next one by one.
class CountingRandom : public RandomSource {
public:
    explicit CountingRandom(uint64_t seed) : source_(seed) {}
    int taken = 0;
    void SeedFromClock() override {}
    double Next() override {
        ++taken;
        return source_.Next();
    }

private:
    FastRandom source_;
};

TEST_F(DeckTest, RedialShufflesOnlyTheUndealtPart) {
    BuildDeck(s);
    s.DrawPos = 30;
    const GameState before = s;
    CountingRandom source(7);
    Game game{s, host, source};
    Redial(game);
    EXPECT_EQ(source.taken, 10000);
    // Positions count from 1, so the 30 taken cards end just before begin() + 31.
    const auto taken = s.DeckOrder.begin() + 31;
    EXPECT_TRUE(std::equal(s.DeckOrder.begin(), taken, before.DeckOrder.begin()));
    EXPECT_FALSE(std::equal(taken, s.DeckOrder.end(), before.DeckOrder.begin() + 31));
    std::vector<CardId> undealt(taken, s.DeckOrder.end());
    std::sort(undealt.begin(), undealt.end());
    // BuildDeck lays the cards out by rising id, so the sorted undealt part must match its old
    // order; this proves that no card was lost or doubled.
    EXPECT_TRUE(std::equal(undealt.begin(), undealt.end(), before.DeckOrder.begin() + 31));

    s.DrawPos = 100;
    const GameState whole = s;
    Redial(game);
    EXPECT_EQ(s, whole);
    EXPECT_EQ(source.taken, 10000);
}

TEST_F(DeckTest, RedialIsFiveThousandExchangesOfTwoRndXPositions) {
    // The shuffle takes its numbers in batches; it must still make exactly the exchanges that
    // 5000 pairs of RndX calls make, in the same order.
    for (int16_t drawPos : {int16_t{0}, int16_t{42}, int16_t{99}}) {
        GameState batched{}, reference{};
        BuildDeck(batched);
        batched.DrawPos = drawPos;
        reference = batched;
        FastRandom first(2024), second(2024);
        Game fast{batched, host, first}, slow{reference, host, second};
        Redial(fast);
        for (int i = 0; i < 5000; ++i) {
            // Two statements fix which number goes to a and which to b; as arguments of one call
            // their order would be unspecified.
            const int16_t a = RndX(slow);
            const int16_t b = RndX(slow);
            std::swap(reference.DeckOrder[a], reference.DeckOrder[b]);
        }
        EXPECT_EQ(batched, reference) << "DrawPos " << drawPos;
        // Equal next numbers show that both sources advanced equally far, even at DrawPos 99,
        // where every exchange swaps position 100 with itself.
        EXPECT_EQ(first.Next(), second.Next());
    }
}

TEST_F(DeckTest, DialCardPassesRemovedCardsSilentlyAndDealsAnEnvoyLikeAnyCard) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1, Ninja1}, .next = {Soldier2, Envoy1}});
    s.Place[Soldier2] = Removed;
    s.ReshuffleCount = 3;
    DialCard(g);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(HandSlots(s, 5), Envoy1);
    EXPECT_EQ(s.DrawPos, 6);
    EXPECT_EQ(s.Turn, PlayPending);
    EXPECT_EQ(s.ReshuffleCount, 0);
}

TEST_F(DeckTest, DialCardSendsAnEventBackAndDealsTheCardItSwappedIn) {
    Setup({.hand = {Soldier1, Cavalry1}, .next = {Raid1, Soldier2}});
    // With the raid taken at position 3, the first number picks the exchange position
    // 3 + 1 + floor(97 * 0.5) = 52; the shuffle that follows draws constant zeros and so leaves
    // the deck alone.
    random = ScriptedRandom({0.5});
    // Read before the deal, because the exchange moves this card to position 3.
    const CardId atFiftyTwo = s.DeckOrder[52];
    DialCard(g);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Log Перетасовка 0:Рейд"}));
    EXPECT_EQ(s.DeckOrder[52], Raid1);
    EXPECT_EQ(s.Place[Raid1], InDeck);
    EXPECT_EQ(HandSlots(s, 3), atFiftyTwo);
    EXPECT_EQ(s.DrawPos, 3);
    EXPECT_EQ(s.ReshuffleCount, 0);
    EXPECT_EQ(s.Turn, DrawPending);
    EXPECT_EQ(random.taken, 1 + 10000);
}

// A source that lets Redial skip: the reshuffle leaves every position as it lies and takes no
// number, while the deal still sends the event back to a random place.
TEST_F(DeckTest, ASourceThatSkipsReshufflesStillSendsTheEventBack) {
    class Skipping final : public ScriptedRandom {
    public:
        using ScriptedRandom::ScriptedRandom;
        bool SkipsReshuffle() const override { return true; }
    };
    BuildDeck(s);
    s.DrawPos = 30;
    const GameState before = s;
    Skipping skipping({0.5}, 0.9);
    Game game{s, host, skipping};
    Redial(game);
    EXPECT_EQ(s, before);
    EXPECT_EQ(skipping.taken, 0);

    Setup({.hand = {Soldier1, Cavalry1}, .next = {Raid1, Soldier2}});
    const CardId atFiftyTwo = s.DeckOrder[52];
    DialCard(game);
    EXPECT_EQ(s.DeckOrder[52], Raid1);
    EXPECT_EQ(HandSlots(s, 3), atFiftyTwo);
    // Redial took nothing, so the scripted 0.5 was still there to pick position 52, and it is the
    // sole number used.
    EXPECT_EQ(skipping.taken, 1);
    EXPECT_EQ(CheckConsistency(s), "");
}

// Positions 86..100 of the building order hold the fifteen events; everything taken before
// them is out of the game except a hand of four.
void OnlyEventsLeft(GameState& s, int16_t drawPos) {
    BuildDeck(s);
    // In building order the id equals the position, so this removes the cards at positions 5 to
    // drawPos.
    for (CardId id = 5; id <= drawPos; ++id) s.Place[id] = Removed;
    for (CardId id = 1; id <= 4; ++id) s.Place[id] = InHand;
    s.DrawPos = drawPos;
    s.PlayTop = 1;
    s.Turn = DrawPending;
    for (int16_t clan = 1; clan <= ClanCount; ++clan) s.ClanGoals[clan] = 3;
}

TEST_F(DeckTest, DialCardFallsBackToADrawAfterFiftyEventsInARow) {
    OnlyEventsLeft(s, 85);
    DialCard(g);
    // Fatal on a mismatch, since front() and back() need a list that is not empty. The constant
    // zero picks the position right after the taken one, so the deal keeps meeting events until
    // the limit of 50.
    ASSERT_EQ(host.calls.size(), 50u);
    EXPECT_EQ(host.calls.front(), "Log Перетасовка 0:Рейд");
    EXPECT_EQ(host.calls.back(), "Log Перетасовка 49:Рейд");
    EXPECT_EQ(CalcCard(s), 5);
    EXPECT_GE(KindOf(s, s.DeckOrder[s.DrawPos]), Raid);
    EXPECT_EQ(s.Place[s.DeckOrder[s.DrawPos]], InHand);
    EXPECT_EQ(s.Turn, EventPending);
    EXPECT_EQ(s.ReshuffleCount, 50);
    EXPECT_EQ(CheckConsistency(s), "");

    // The count stays up: the next event met falls back at once with a single line.
    s.Place[s.DeckOrder[s.DrawPos]] = Removed;
    s.Turn = DrawPending;
    host.calls.clear();
    DialCard(g);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Log Перетасовка 50:Рейд"}));
    EXPECT_EQ(s.ReshuffleCount, 51);
    EXPECT_EQ(s.Turn, EventPending);
}

TEST_F(DeckTest, DialCardOnAnEventInTheLastPositionEndsTheGameAfterFiftyLines) {
    OnlyEventsLeft(s, 99);
    ExpectGameEnds([&] { DialCard(g); });
    // Fifty log lines, then the closing message and Quit.
    EXPECT_EQ(host.calls.size(), 52u);
    EXPECT_EQ(host.calls[49], "Log Перетасовка 49:Ассасин");
    // The state stays inside the deck even after the end.
    EXPECT_EQ(s.DrawPos, 100);
    // At position 100 neither RndX nor Redial takes a number, so the event stays where it lies.
    EXPECT_EQ(random.taken, 0);
}

TEST_F(DeckTest, DrawCardSetsTheTurnByWhatItDraws) {
    struct Case {
        const char* name;
        std::vector<CardId> hand;
        CardId drawn;
        TurnState turn;
        int16_t reshuffleCount;
    };
    // Each case starts from a count of 7, which an ordinary card resets to 0 and an event leaves
    // alone. The fifth card opens a play turn unless it is an event, which sets EventPending
    // although the hand then holds five.
    const Case cases[] = {
        {"three to four cards", {Soldier1, Cavalry1, Leader1}, Ninja1, DrawPending, 0},
        {"four to five cards", {Soldier1, Cavalry1, Leader1, Ninja1}, Envoy1, PlayPending, 0},
        {"an event", {Soldier1, Cavalry1, Leader1, Ninja1}, Ronin1, EventPending, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = GameState{};
        Setup({.hand = c.hand, .next = {Soldier2, c.drawn}});
        // The removed card lies first in the undealt part, so the draw has to step over it to
        // reach c.drawn.
        s.Place[Soldier2] = Removed;
        s.ReshuffleCount = 7;
        DrawCard(g);
        EXPECT_EQ(s.DeckOrder[s.DrawPos], c.drawn);
        EXPECT_EQ(s.Place[c.drawn], InHand);
        EXPECT_EQ(s.Turn, c.turn);
        EXPECT_EQ(s.ReshuffleCount, c.reshuffleCount);
        EXPECT_EQ(CheckConsistency(s), "");
    }
}

TEST_F(DeckTest, DrawCardPastTheLastCardEndsTheGame) {
    Setup({.hand = {Soldier1, Cavalry1, Leader1}});
    // A hand of three puts DrawPos at 3, so this empties every later position and the draw runs to
    // the deck's end.
    for (int16_t p = 4; p <= MaxCards; ++p) s.Place[s.DeckOrder[p]] = Removed;
    ExpectGameEnds([&] { DrawCard(g); });
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(s.DrawPos, 100);
}

}  // namespace
}  // namespace taviro::testing

// The clairvoyant player: on small decks its search is exact and agrees with a plain walk over
// every line; on whole deals its line is a real one and no player scores more than its bound.
#include "clairvoyant.h"
#include "engine_fixture.h"
#include "policy.h"
#include "random.h"
#include "silent_host.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace taviro::testing {
namespace {

using namespace taviro::sim;

// The best final score over every line from `s`, each look-ahead row given up to three exchanges
// (enough for any order of four cards): slow, plain, and independent of the search under test.
int16_t EveryLine(const GameState& s, const FastRandom& random, int exchangesLeft) {
    int16_t best = 0;
    for (const Move& m : LegalMoves(s)) {
        if (m.kind == MoveKind::SwapInRow && exchangesLeft == 0) continue;
        GameState t = s;
        FastRandom r = random;
        SilentHost host;
        Game g{t, host, r};
        try {
            Apply(g, m);
        } catch (const GameEnded&) {
            best = std::max(best, Score(t));
            continue;
        }
        const int left = m.kind == MoveKind::SwapInRow ? exchangesLeft - 1
                         : t.Turn == LookAhead         ? exchangesLeft
                                                       : LookSize - 1;
        best = std::max(best, EveryLine(t, r, left));
    }
    return best;
}

// Plays the line on copies; returns the final score, or -1 when the game does not end with it.
int16_t Replay(const GameState& s, const FastRandom& random, const std::vector<Move>& line) {
    GameState t = s;
    FastRandom r = random;
    SilentHost host;
    Game g{t, host, r};
    try {
        for (const Move& m : line) Apply(g, m);
    } catch (const GameEnded&) {
        return Score(t);
    }
    return -1;
}

// A deal some way into a greedy game, then cut down to `keep` cards still to come: a small deck.
struct SmallDeck {
    GameState s{};
    FastRandom random{1};
};

SmallDeck MakeSmallDeck(uint64_t seed, int greedySteps, int keep) {
    SmallDeck d;
    SilentHost host;
    SeededRandom dealt(seed);  // the same deal every time: NewGame seeds a source from the clock
    Game g{d.s, host, dealt};
    NewGame(g);
    for (int i = 0; i < greedySteps; ++i) Apply(g, GreedyMove(d.s));
    d.random = dealt;
    int kept = 0;
    for (int p = d.s.DrawPos + 1; p <= d.s.CardTotal; ++p) {
        CardPlace& place = d.s.Place[d.s.DeckOrder[p]];
        if (place == InDeck && ++kept > keep) place = Removed;
    }
    return d;
}

TEST(Clairvoyant, IsExactOnSmallDecksAndAgreesWithEveryLine) {
    struct Case {
        uint64_t seed;
        int greedySteps;
        int keep;
    };
    // Early and late positions, with two to five cards left: captures, events and look-ahead rows
    // (which the clairvoyant searches as whole orders, the plain walk as exchanges) among them.
    const Case cases[] = {{3, 0, 3}, {5, 10, 3}, {7, 25, 4}, {11, 40, 3}, {13, 15, 2}, {17, 30, 5}};
    int improved = 0;
    for (const Case& c : cases) {
        const SmallDeck d = MakeSmallDeck(c.seed, c.greedySteps, c.keep);
        ASSERT_EQ(CheckConsistency(d.s), "");
        const ClairvoyantResult r = SolveClairvoyant(d.s, d.random, {.beamWidth = 2});
        EXPECT_TRUE(r.exact()) << "seed " << c.seed << ": " << r.best << " to " << r.bound;
        EXPECT_EQ(r.best, EveryLine(d.s, d.random, LookSize - 1)) << "seed " << c.seed;
        EXPECT_EQ(Replay(d.s, d.random, r.line), r.best) << "seed " << c.seed;
        improved += r.best > Score(d.s);
    }
    EXPECT_GT(improved, 0) << "no case where the line captured anything";
}

// The one line that captures: open the row with the Ninja, bring the Soldier that completes the
// run to its front and throw the spare card away, so that the Soldier is the card drawn. In the
// row's own order an Envoy comes first, the hand fills with Envoys and the deck runs out.
class SmallLayout : public EngineTest {};

TEST_F(SmallLayout, TheClairvoyantReordersTheRowToDrawWhatItNeeds) {
    using namespace ids;
    const CardId envoy3 = CardOf(Envoy, KindClans[Envoy], 3);
    const CardId envoy4 = CardOf(Envoy, KindClans[Envoy], 4);
    const CardId envoy5 = CardOf(Envoy, KindClans[Envoy], 5);
    const CardId envoy6 = CardOf(Envoy, KindClans[Envoy], 6);
    const CardId soldier = CardOf(Soldier, 1, 2);
    Setup({.line = {Soldier1, Cavalry1},
           .hand = {Ninja2, Envoy1, Envoy2, envoy3, envoy4},
           .next = {envoy5, envoy6, soldier, Soldier2}});
    for (int p = s.DrawPos + LookSize + 1; p <= s.CardTotal; ++p) s.Place[s.DeckOrder[p]] = Removed;
    const FastRandom numbers(1);
    const ClairvoyantResult r = SolveClairvoyant(s, numbers, {.beamWidth = 1});
    EXPECT_TRUE(r.exact());
    EXPECT_EQ(r.best, 1);
    EXPECT_EQ(EveryLine(s, numbers, LookSize - 1), 1);
    EXPECT_EQ(Replay(s, numbers, r.line), 1);
    ASSERT_FALSE(r.line.empty());
    EXPECT_EQ(r.line.front(), (Move{MoveKind::OpenLookAhead, 1}));
}

// Left without its proof, the search still says only what it knows: a bound above the line.
TEST(Clairvoyant, WithoutItsProofGivesABoundAboveTheLine) {
    const SmallDeck d = MakeSmallDeck(11, 40, 5);
    const ClairvoyantResult r = SolveClairvoyant(d.s, d.random, {.beamWidth = 1, .nodeBudget = 0});
    EXPECT_GE(r.bound, r.best);
    EXPECT_EQ(r.bound, std::max(r.best, ScoreBound(d.s)));
    EXPECT_EQ(Replay(d.s, d.random, r.line), r.best);
}

// On whole deals: the line is one the game plays to its score, the greedy player (who sees less)
// scores no more, and the bound holds at every position of the line.
TEST(Clairvoyant, OnWholeDealsNoPlayerPassesIt) {
    for (uint64_t seed : {2u, 9u}) {
        GameState s{};
        SilentHost host;
        SeededRandom dealt(seed);
        Game g{s, host, dealt};
        NewGame(g);
        const FastRandom random = dealt;
        const ClairvoyantResult r = SolveClairvoyant(s, random, {.beamWidth = 2, .nodeBudget = 0});
        EXPECT_EQ(Replay(s, random, r.line), r.best) << "seed " << seed;

        GameState t = s;
        FastRandom rt = random;
        Game gt{t, host, rt};
        try {
            for (const Move& m : r.line) {
                EXPECT_GE(ScoreBound(t), r.best) << "seed " << seed;
                Apply(gt, m);
            }
        } catch (const GameEnded&) {
        }
        GameState u = s;
        FastRandom ru = random;
        Game gu{u, host, ru};
        try {
            for (;;) Apply(gu, GreedyMove(u));
        } catch (const GameEnded&) {
        }
        EXPECT_GE(r.best, Score(u)) << "seed " << seed;
        EXPECT_GE(r.bound, r.best);
    }
}

}  // namespace
}  // namespace taviro::testing

// The simulator and the advisor: rollouts leave the given state alone and repeat from a seed,
// every listed move is one the table offers and the engine accepts, and the advisor finds the
// plain best move of small hand-built positions.
#include "advised_policy.h"
#include "advisor.h"
#include "engine_fixture.h"
#include "moves.h"
#include "play_game.h"
#include "policy.h"
#include "random.h"
#include "rollout.h"
#include "silent_host.h"
#include "value_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace taviro::testing {
namespace {

using namespace taviro::sim;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kGames = 6;
#else
constexpr int kGames = 40;
#endif

// States a player meets: each game of random clicks from its seed, state by state.
template <typename Visit>
void ForEachRandomState(int games, Visit visit) {
    for (uint64_t seed = 1; seed <= static_cast<uint64_t>(games); ++seed) {
        GameState s{};
        SilentHost host;
        SeededRandom random(seed);
        Game g{s, host, random};
        RandomPlayer player(seed);
        try {
            NewGame(g);
            for (;;) {
                visit(s, seed);
                Perform(g, player.Choose(s));
            }
        } catch (const GameEnded&) {
        }
    }
}

// The engine takes the move from a copy of s: it changes the state and leaves it consistent,
// unless the move ends the game.
void ExpectTheEngineTakes(const GameState& s, uint64_t seed, Move move) {
    GameState copy = s;
    SilentHost host;
    FastRandom random(seed);
    Game g{copy, host, random};
    try {
        Apply(g, move);
    } catch (const GameEnded&) {
        return;
    }
    ASSERT_NE(copy, s) << "seed " << seed << ": " << DescribeMove(s, move) << " refused";
    ASSERT_EQ(CheckConsistency(copy), "") << DescribeMove(s, move);
}

TEST(Rollout, LeavesTheGivenStateAloneAndRepeatsFromItsSeed) {
    int differs = 0;
    int checked = 0;
    ForEachRandomState(4, [&](const GameState& s, uint64_t seed) {
        if (++checked % 7 != 0) return;  // a spread of states is enough
        const GameState before = s;
        GreedyPolicy greedy;
        RandomPolicy clicks(seed);
        for (Policy* policy : {static_cast<Policy*>(&greedy), static_cast<Policy*>(&clicks)}) {
            FastRandom first(seed + 11), again(seed + 11), other(seed + 12);
            const RolloutResult a = Rollout(s, *policy, first);
            ASSERT_TRUE(a.ended);
            ASSERT_EQ(s, before);
            if (policy == &greedy) {  // the random policy's own clicks run on from its last game
                const RolloutResult b = Rollout(s, *policy, again);
                EXPECT_EQ(a.score, b.score);
                if (Rollout(s, *policy, other).score != a.score) ++differs;
            }
        }
    });
    // Another seed deals the unseen cards another way, so some rollouts must end differently.
    EXPECT_GT(differs, 0);
}

TEST(Rollout, ShufflesOnlyWhatThePlayerCannotSee) {
    GameState s{};
    SilentHost host;
    SeededRandom random(3);
    Game g{s, host, random};
    NewGame(g);
    // An open look-ahead with a card thrown away from an earlier row further on.
    s.Turn = LookAhead;
    for (int16_t k = HandSize; k >= 1; --k) {
        if (IsPlayable(s.Cards[HandSlots(s, k)].Kind)) s.SelectedSlot = k;
    }
    s.Place[s.DeckOrder[s.DrawPos + 7]] = Removed;
    const GameState before = s;
    FastRandom shuffle(5);
    ShuffleUnseen(s, shuffle);
    int moved = 0;
    for (int p = 1; p <= s.CardTotal; ++p) {
        const bool seen = p <= s.DrawPos + LookSize || p == s.DrawPos + 7;
        if (seen) {
            EXPECT_EQ(s.DeckOrder[p], before.DeckOrder[p]) << "position " << p;
        }
        if (s.DeckOrder[p] != before.DeckOrder[p]) ++moved;
    }
    EXPECT_GT(moved, 50);
    EXPECT_EQ(CheckConsistency(s), "");
}

// Every listed move is offered by the table (its first click is one the layout shows) and is
// accepted by the engine: it changes the state, which stays consistent.
TEST(Moves, EveryListedMoveIsOfferedAndAccepted) {
    std::set<MoveKind> seen;
    ForEachRandomState(kGames, [&](const GameState& s, uint64_t seed) {
        const ActionList offered = OfferedActions(s);
        const std::vector<Move> moves = LegalMoves(s);
        ASSERT_FALSE(moves.empty());
        for (const Move& move : moves) {
            seen.insert(move.kind);
            const Action first = FirstClick(s, move);
            const bool shown = std::find(offered.begin(), offered.end(), first) != offered.end();
            EXPECT_TRUE(shown) << "seed " << seed << ": " << DescribeMove(s, move)
                               << " starts with " << Describe(first)
                               << ", which the table does not offer";
            ExpectTheEngineTakes(s, seed, move);
        }
    });
    // The games reach every kind of move, or the check above proves little.
    for (MoveKind kind :
         {MoveKind::Take, MoveKind::Play, MoveKind::Discard, MoveKind::DiscardHand,
          MoveKind::DiscardHandAndLine, MoveKind::OpenLookAhead, MoveKind::Strike, MoveKind::Block,
          MoveKind::DiscardFive, MoveKind::DiscardFromRow, MoveKind::SwapInRow}) {
        EXPECT_TRUE(seen.count(kind)) << "never listed: " << static_cast<int>(kind);
    }
}

// The weighted player's move in every state random clicks reach is one the table offers, and the
// engine accepts it; and on the same deals it scores well above the greedy player (by 1.3 over
// 10,000 deals), which a feature that reads the wrong card or a weight of the wrong sign shows.
TEST(ValuePolicy, MakesOnlyOfferedMovesAndOutscoresTheGreedyPlayer) {
    ForEachRandomState(kGames, [&](const GameState& s, uint64_t seed) {
        const Move move = ValueMove(s, TunedWeights());
        const ActionList offered = OfferedActions(s);
        const Action first = FirstClick(s, move);
        ASSERT_NE(std::find(offered.begin(), offered.end(), first), offered.end())
            << "seed " << seed << ": " << DescribeMove(s, move);
        ExpectTheEngineTakes(s, seed, move);
    });
    const int deals = 5 * kGames;
    int lead = 0;
    for (uint64_t seed = 1; seed <= static_cast<uint64_t>(deals); ++seed) {
        ValuePolicy weighted;
        GreedyPolicy greedy;
        const RolloutResult w = PlayGame(seed, weighted);
        ASSERT_TRUE(w.ended) << "seed " << seed;
        lead += w.score - PlayGame(seed, greedy).score;
    }
    EXPECT_GT(double(lead) / deals, 0.6);
}

// The weighted player's choice is the same whatever order the hand is in: trying one move must
// leave nothing behind that changes how the next is weighed (a capture tried clears the line).
TEST(ValuePolicy, WeighsTheHandTheSameInAnyOrder) {
    int compared = 0;
    ForEachRandomState(kGames, [&](const GameState& s, uint64_t seed) {
        if (s.Turn != PlayPending && s.Turn != EventPending) return;
        GameState a = s;
        a.SelectedSlot = 0;
        GameState b = a;
        // The hand's cards are its deck positions up to DrawPos; a waiting event stays the last.
        std::vector<int16_t> held;
        int leaders = 0;
        for (int16_t p = 1; p <= s.DrawPos; ++p) {
            const CardId card = s.DeckOrder[p];
            if (s.Place[card] != InHand || card == PendingEvent(s)) continue;
            held.push_back(p);
            leaders += KindOf(s, card) == Leader;
        }
        // An Assassin kills the first of two Leaders: there the order does count.
        const bool assassin = s.Turn == EventPending && KindOf(s, PendingEvent(s)) == Assassin;
        if (held.size() < 2 || (assassin && leaders > 1)) return;
        for (size_t i = 0; i < held.size() / 2; ++i)
            std::swap(b.DeckOrder[held[i]], b.DeckOrder[held[held.size() - 1 - i]]);
        ++compared;
        EXPECT_DOUBLE_EQ(BestChoice(a, TunedWeights()).value, BestChoice(b, TunedWeights()).value)
            << "seed " << seed;
    });
    EXPECT_GT(compared, 100);
}

// Exchanges in the look-ahead row cost nothing and keep the row open, so a player who weighs them
// by noisy estimates could exchange back and forth for ever. Three exchanges give any order of
// the row; after them the advised player must throw a card away or close the row.
TEST(AdvisedPolicy, LeavesTheLookAheadAfterAtMostThreeExchanges) {
    AdvisorOptions options;
    options.threads = 1;
    options.budget = std::chrono::seconds(60);
    options.minRollouts = 4;
    options.maxRollouts = 4;  // noisy on purpose: ties and near-ties are where it could loop
    int rows = 0;
    ForEachRandomState(kGames, [&](const GameState& start, uint64_t seed) {
        if (start.Turn != LookAhead || start.LookPick != 0 || rows >= 12) return;
        ++rows;
        GameState s = start;
        SilentHost host;
        FastRandom random(seed);
        Game g{s, host, random};
        AdvisedPolicy advised(options, seed);
        int steps = 0;
        try {
            while (s.Turn == LookAhead && steps < 20) {
                advised.Act(g);
                ++steps;
            }
        } catch (const GameEnded&) {
        }
        EXPECT_LE(steps, LookSize) << "seed " << seed;
    });
    EXPECT_GT(rows, 0) << "no look-ahead reached";
}

class Positions : public EngineTest {
protected:
    Advice AdviseHere() {
        AdvisorOptions options;
        options.threads = 2;
        options.budget = std::chrono::seconds(60);  // the stop test decides, not the clock
        options.maxRollouts = 200;
        return Advise(s, options);
    }
};

// With the deck spent, the capture must be made now: a discard ends the game on its draw.
TEST_F(Positions, TheAdvisorCompletesACaptureRatherThanDiscard) {
    using namespace ids;
    Setup({.line = {Soldier1, Cavalry1}, .hand = {Soldier2, Envoy1, Leader1, Cavalry2, Ninja2}});
    for (int p = s.DrawPos + 1; p <= s.CardTotal; ++p) s.Place[s.DeckOrder[p]] = Removed;
    const GameState before = s;
    const Advice advice = AdviseHere();
    EXPECT_EQ(s, before);
    ASSERT_FALSE(advice.moves.empty());
    EXPECT_EQ(advice.moves.front().move, (Move{MoveKind::Play, 3}));
    EXPECT_TRUE(advice.clear);
    EXPECT_DOUBLE_EQ(advice.moves.front().mean, 1.0);
    EXPECT_DOUBLE_EQ(advice.moves[1].mean, 0.0);
    EXPECT_EQ(FirstClick(s, advice.moves.front().move).operation, Operation::SelectSlot);
}

// The deck is spent: the Fleet takes the last goal now, any other move ends the game on its draw.
TEST_F(Positions, TheAdvisorTakesTheLastGoalWithAFleet) {
    using namespace ids;
    Setup({.line = {Soldier4, Cavalry4}, .hand = {Envoy1, Soldier1, Fleet1, Envoy2, Ninja1}});
    s.ClanGoals = {0, 0, 0, 0, 1};
    for (int p = s.DrawPos + 1; p <= s.CardTotal; ++p) s.Place[s.DeckOrder[p]] = Removed;
    s.SelectedSlot = 3;  // already selected: the hint points at the play button
    const Advice advice = AdviseHere();
    ASSERT_FALSE(advice.moves.empty());
    EXPECT_EQ(advice.moves.front().move, (Move{MoveKind::Play, 3}));
    EXPECT_DOUBLE_EQ(advice.moves.front().mean, 12.0);
    EXPECT_DOUBLE_EQ(advice.moves[1].mean, 11.0);
    EXPECT_EQ(FirstClick(s, advice.moves.front().move).operation, Operation::PlaySelected);
}

// A capture open in the middle of the deck: the weighted player makes it, with the Leader that
// completes the run rather than the Soldier of another clan.
TEST_F(Positions, TheWeightedPlayerCompletesACapture) {
    using namespace ids;
    Setup({.line = {Soldier1, Cavalry1}, .hand = {Soldier2, Envoy1, Leader1, Cavalry2, Ninja2}});
    EXPECT_EQ(ValueMove(s, TunedWeights()), (Move{MoveKind::Play, 3}));
}

TEST_F(Positions, ASelectedBlockerCanStillLetAnEventStrike) {
    using namespace ids;
    // A Ronin with nothing to give back: blocking it only costs the Samurai.
    Setup({.hand = {Samurai1, Soldier1, Cavalry2, Envoy1, Ronin1}});
    s.SelectedSlot = 1;
    const std::vector<Move> moves = LegalMoves(s);
    EXPECT_EQ(moves, (std::vector<Move>{{MoveKind::Strike}, {MoveKind::Block, 1}}));
    EXPECT_EQ(FirstClick(s, {MoveKind::Strike}).operation, Operation::SelectSlot);
    EXPECT_EQ(FirstClick(s, {MoveKind::Strike}).slot, 2);
    EXPECT_EQ(AdviseHere().moves.front().move, (Move{MoveKind::Strike}));
}

}  // namespace
}  // namespace taviro::testing

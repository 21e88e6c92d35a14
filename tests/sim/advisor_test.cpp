// The advisor's search: its result does not depend on how many workers share it, the race gives
// its rollouts to the moves the choice is close between, and a spent budget still scores every
// move. None of these depends on the clock: the budgets are either far off or already spent.
#include "advisor.h"
#include "policy.h"
#include "random.h"
#include "silent_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace taviro::testing {
namespace {

using namespace taviro::sim;

// Positions with a real choice: the play turns of a greedy game from each seed, a few in.
std::vector<GameState> Choices(int count) {
    std::vector<GameState> found;
    for (uint64_t seed = 1; static_cast<int>(found.size()) < count; ++seed) {
        GameState s{};
        SilentHost host;
        SeededRandom random(seed);
        Game g{s, host, random};
        NewGame(g);
        try {
            for (int step = 0; step < 12; ++step) Apply(g, GreedyMove(s));
        } catch (const GameEnded&) {
            continue;
        }
        if (s.Turn == PlayPending && LegalMoves(s).size() >= 4) found.push_back(s);
    }
    return found;
}

AdvisorOptions Unhurried(int threads, bool race) {
    AdvisorOptions options;
    options.threads = threads;
    options.budget = std::chrono::hours(1);  // the rollout counts bound the search
    options.maxRollouts = 240;
    options.dropClearlyWorse = race;
    options.seed = 77;
    return options;
}

// Rollout i of every move has its own seed and moves leave the race only between rounds, so one
// worker and three give the same advice, to the last rollout.
TEST(Advisor, GivesTheSameAdviceOnAnyNumberOfWorkers) {
    for (const GameState& s : Choices(3)) {
        for (bool race : {true, false}) {
            const Advice one = Advise(s, Unhurried(1, race));
            const Advice three = Advise(s, Unhurried(3, race));
            ASSERT_EQ(one.moves.size(), three.moves.size());
            for (size_t m = 0; m < one.moves.size(); ++m) {
                EXPECT_EQ(one.moves[m].move, three.moves[m].move);
                EXPECT_EQ(one.moves[m].rollouts, three.moves[m].rollouts);
                EXPECT_DOUBLE_EQ(one.moves[m].mean, three.moves[m].mean);
            }
            EXPECT_EQ(one.clear, three.clear);
        }
    }
}

// Racing, the moves that trail clearly stop early and the best keeps going; without the race
// every move gets every rollout. The best is listed first either way, and the lead is the
// difference of the first two on the rollouts they share.
TEST(Advisor, RacingGivesTheRolloutsToTheCloseMoves) {
    int dropped = 0;
    for (const GameState& s : Choices(4)) {
        AdvisorOptions racing = Unhurried(2, true);
        racing.stopWhenClear = false;
        const Advice r = Advise(s, racing);
        ASSERT_GE(r.moves.size(), 4u);
        EXPECT_EQ(r.moves.front().rollouts, racing.maxRollouts);
        for (const ScoredMove& m : r.moves) {
            EXPECT_GE(m.rollouts, racing.minRollouts);
            EXPECT_LE(m.rollouts, racing.maxRollouts);
            if (m.rollouts < racing.maxRollouts) {
                ++dropped;
                EXPECT_LT(m.mean, r.moves.front().mean);
            }
        }
        EXPECT_GE(r.lead, 0.0);
        EXPECT_GT(r.leadHalf, 0.0);

        AdvisorOptions uniform = Unhurried(2, false);
        uniform.stopWhenClear = false;
        const Advice u = Advise(s, uniform);
        for (const ScoredMove& m : u.moves) EXPECT_EQ(m.rollouts, uniform.maxRollouts);
        EXPECT_NEAR(u.lead, u.moves[0].mean - u.moves[1].mean, 1e-9);
        EXPECT_LT(r.rollouts, u.rollouts);
    }
    EXPECT_GT(dropped, 0) << "no move ever left the race";
}

// A budget already spent still scores every move with one whole round, and says so honestly:
// no move is called clear on so few rollouts.
TEST(Advisor, ASpentBudgetStillScoresEveryMoveOnce) {
    for (const GameState& s : Choices(2)) {
        AdvisorOptions options;
        options.threads = 2;
        options.budget = std::chrono::milliseconds(0);
        const Advice advice = Advise(s, options);
        ASSERT_EQ(advice.moves.size(), LegalMoves(s).size());
        const int first = advice.moves.front().rollouts;
        EXPECT_GE(first, options.batch);
        EXPECT_LT(first, options.minRollouts);
        for (const ScoredMove& m : advice.moves) EXPECT_EQ(m.rollouts, first);
        EXPECT_FALSE(advice.clear);
    }
}

// The share of victories is that of the rollouts which took all twelve goals.
TEST(Advisor, CountsTheRolloutsThatTakeEveryGoal) {
    GameState s{};
    SilentHost host;
    SeededRandom random(5);
    Game g{s, host, random};
    NewGame(g);
    s.ClanGoals = {0, 1, 0, 0, 0};  // one goal left: a single capture of clan 1 wins
    const Advice advice = Advise(s, Unhurried(2, true));
    double most = 0;
    for (const ScoredMove& m : advice.moves) {
        // Every score is 11 or 12 here, so the mean gives the share.
        EXPECT_NEAR(m.victories, m.mean - 11.0, 1e-9) << DescribeMove(s, m.move);
        most = std::max(most, m.victories);
    }
    EXPECT_GT(most, 0.5);
}

}  // namespace
}  // namespace taviro::testing

// The simulator and the hint: one greedy or weighted rollout to the end of a game (against a
// random one), the hint's time and rollout count, and the advisor-guided player against the
// greedy one.
#include "advised_policy.h"
#include "advisor.h"
#include "play_game.h"
#include "policy.h"
#include "random.h"
#include "rollout.h"
#include "silent_host.h"
#include "value_policy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace taviro;
using namespace taviro::sim;

// Positions a player meets: new deals, and the same games some way in under the greedy player.
std::vector<GameState> Positions() {
    std::vector<GameState> positions;
    for (uint64_t seed = 1; positions.size() < 64; ++seed) {
        SilentHost host;
        GameState s{};
        SeededRandom random(seed);
        Game g{s, host, random};
        NewGame(g);
        positions.push_back(s);
        GreedyPolicy greedy;
        try {
            for (int step = 0; step < 20; ++step) greedy.Act(g);
        } catch (const GameEnded&) {
            continue;
        }
        if (s.Turn == PlayPending) positions.push_back(s);
    }
    return positions;
}

template <typename MakePolicy>
void Rollouts(benchmark::State& state, MakePolicy make,
              Reshuffles reshuffles = Reshuffles::OnlyOfSeenCards) {
    // Each repetition plays the next rollout: another position, another seed.
    static const std::vector<GameState> positions = Positions();
    static uint64_t i = 0;
    for (auto _ : state) {
        auto policy = make(i);
        FastRandom random(i + 1);
        const RolloutResult r =
            Rollout(positions[i % positions.size()], policy, random, reshuffles);
        if (!r.ended) state.SkipWithError("a rollout did not end");
        benchmark::DoNotOptimize(r.score);
        ++i;
    }
}

void BM_GreedyRollout(benchmark::State& state) {
    Rollouts(state, [](uint64_t) { return GreedyPolicy{}; });
}
// The baseline: every reshuffle of the engine made in full, also of cards nobody has seen.
void BM_GreedyRolloutAllReshuffles(benchmark::State& state) {
    Rollouts(
        state, [](uint64_t) { return GreedyPolicy{}; }, Reshuffles::Always);
}
// The weighted player, who plays the advisor's rollouts.
void BM_WeightedRollout(benchmark::State& state) {
    Rollouts(state, [](uint64_t) { return ValuePolicy{}; });
}
void BM_RandomRollout(benchmark::State& state) {
    Rollouts(state, [](uint64_t i) { return RandomPolicy{i * 7919 + 1}; });
}
// One rollout per repetition: the median over the repetitions is the figure that counts.
BENCHMARK(BM_GreedyRollout)
    ->Iterations(1)
    ->Repetitions(501)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GreedyRolloutAllReshuffles)
    ->Iterations(1)
    ->Repetitions(501)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeightedRollout)
    ->Iterations(1)
    ->Repetitions(501)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomRollout)
    ->Iterations(1)
    ->Repetitions(501)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Skipping the reshuffles of unseen cards must not move the scores: the mean greedy rollout score
// of the same positions both ways, and the difference with the half-width of its 95% interval.
void BM_SkippedReshufflesKeepTheOdds(benchmark::State& state) {
    const std::vector<GameState> positions = Positions();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double sums[2] = {0, 0};
        double squares[2] = {0, 0};
        GreedyPolicy greedy;
        for (int i = 0; i < n; ++i) {
            const GameState& s = positions[static_cast<size_t>(i) % positions.size()];
            for (int mode = 0; mode < 2; ++mode) {
                FastRandom random(static_cast<uint64_t>(i) * 2 + static_cast<uint64_t>(mode) + 7);
                const double score =
                    Rollout(s, greedy, random,
                            mode == 0 ? Reshuffles::OnlyOfSeenCards : Reshuffles::Always)
                        .score;
                sums[mode] += score;
                squares[mode] += score * score;
            }
        }
        double variance = 0;
        for (int mode = 0; mode < 2; ++mode) {
            const double mean = sums[mode] / n;
            variance += (squares[mode] / n - mean * mean) / n;
        }
        state.counters["mean_skipping"] = sums[0] / n;
        state.counters["mean_all"] = sums[1] / n;
        state.counters["difference"] = (sums[0] - sums[1]) / n;
        state.counters["difference_95_half"] = 1.96 * std::sqrt(variance);
    }
}
BENCHMARK(BM_SkippedReshufflesKeepTheOdds)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);

// The hint as the window asks for it (its time budget, stop when clear), one position per
// repetition: on every core (threads 0), as the window runs it, and on two worker threads, as
// the simulator measures it; race 0 gives every move every round, as the advisor did before, and
// weighted 0 has the greedy player play the rollouts, as before the weighted player.
// Counters give the rollouts made, the moves scored and whether the best was clear.
void BM_Hint(benchmark::State& state) {
    static const std::vector<GameState> positions = Positions();
    // Each variant walks the same positions, one more per repetition.
    static std::map<std::tuple<int64_t, int64_t, int64_t>, size_t> nextOf;
    size_t& next = nextOf[{state.range(0), state.range(1), state.range(2)}];
    AdvisorOptions options;
    options.threads = static_cast<int>(state.range(0));
    options.dropClearlyWorse = state.range(1) != 0;
    options.weightedRollouts = state.range(2) != 0;
    for (auto _ : state) {
        const GameState& s = positions[next++ % positions.size()];
        const Advice advice = Advise(s, options);
        state.counters["rollouts"] = advice.rollouts;
        state.counters["moves"] = static_cast<double>(advice.moves.size());
        state.counters["clear"] = advice.clear ? 1 : 0;
    }
}
BENCHMARK(BM_Hint)
    ->ArgNames({"threads", "race", "weighted"})
    ->Args({0, 1, 1})
    ->Args({2, 1, 1})
    ->Args({2, 0, 1})
    ->Args({0, 1, 0})
    ->Args({2, 1, 0})
    ->Iterations(1)
    ->Repetitions(31)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A hint of at least 2,000 rollouts in all, with no time budget and no early stop: the work the
// hint must fit into its budget. Process CPU time counts both workers; on an idle machine the
// wall time is about half of it with two cores.
void BM_HintOf2000Rollouts(benchmark::State& state) {
    static const std::vector<GameState> positions = Positions();
    static size_t next = 0;
    for (auto _ : state) {
        const GameState& s = positions[next++ % positions.size()];
        AdvisorOptions options;
        options.budget = std::chrono::hours(1);
        options.stopWhenClear = false;
        const int moves = static_cast<int>(LegalMoves(s).size());
        options.maxRollouts = (2000 + moves - 1) / moves;
        const Advice advice = Advise(s, options);
        state.counters["rollouts"] = advice.rollouts;
    }
}
BENCHMARK(BM_HintOf2000Rollouts)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The advisor-guided player against the greedy one on the same deals: the counters are the two
// means and the mean difference with the half-width of its 95% interval (paired by seed).
void BM_AdvisedAgainstGreedy(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    AdvisorOptions options;
    options.threads = 1;
    options.budget = std::chrono::milliseconds(1000000);
    options.minRollouts = 16;
    options.maxRollouts = 64;
    for (auto _ : state) {
        std::vector<double> diffs;
        double advisedSum = 0;
        double greedySum = 0;
        for (int g = 1; g <= games; ++g) {
            const uint64_t seed = 900000 + static_cast<uint64_t>(g);
            GreedyPolicy greedy;
            AdvisedPolicy advised(options, seed);
            const double a = PlayGame(seed, advised).score;
            const double b = PlayGame(seed, greedy).score;
            advisedSum += a;
            greedySum += b;
            diffs.push_back(a - b);
        }
        double mean = 0;
        for (double d : diffs) mean += d;
        mean /= games;
        double squares = 0;
        for (double d : diffs) squares += (d - mean) * (d - mean);
        const double sd = games > 1 ? std::sqrt(squares / (games - 1)) : 0;
        state.counters["advised_mean"] = advisedSum / games;
        state.counters["greedy_mean"] = greedySum / games;
        state.counters["difference"] = mean;
        state.counters["difference_95_half"] = 1.96 * sd / std::sqrt(double(games));
    }
}
BENCHMARK(BM_AdvisedAgainstGreedy)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

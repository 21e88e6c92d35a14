// Engine speed: the reshuffle (against a std::mt19937_64 baseline), the worst single deal, and
// whole games of random legal clicks.
#include "game.h"
#include "random.h"
#include "random_player.h"
#include "silent_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace taviro;

using taviro::SilentHost;

// The baseline: the standard library's 64-bit Mersenne Twister, one number per call.
class MersenneRandom : public RandomSource {
public:
    explicit MersenneRandom(uint64_t seed) : engine_(seed) {}
    void SeedFromClock() override {}
    double Next() override { return std::generate_canonical<double, 53>(engine_); }

private:
    std::mt19937_64 engine_;
};

// Our generator without the batch: one virtual call per number, as RndX makes it.
class OneByOneRandom : public RandomSource {
public:
    explicit OneByOneRandom(uint64_t seed) : inner_(seed) {}
    void SeedFromClock() override {}
    double Next() override { return inner_.Next(); }

private:
    FastRandom inner_;
};

template <typename Source>
void BM_Redial(benchmark::State& state) {
    GameState s{};
    BuildDeck(s);
    SilentHost host;
    Source random{42};
    Game g{s, host, random};
    for (auto _ : state) {
        Redial(g);
        benchmark::DoNotOptimize(s.DeckOrder.data());
    }
}

// The machine is shared, so each figure is the median of several runs.
BENCHMARK(BM_Redial<FastRandom>)
    ->Name("Redial/xoshiro256**")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redial<OneByOneRandom>)
    ->Name("Redial/xoshiro256**_one_call_per_number")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redial<MersenneRandom>)
    ->Name("Redial/baseline_mt19937_64_generate_canonical")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Only events are left to deal: fifty of them in a row, 49 reshuffles, then the fall-back draw.
void BM_WorstDialCard(benchmark::State& state) {
    GameState prepared{};
    BuildDeck(prepared);  // positions 86..100 hold the fifteen events
    for (CardId id = 1; id <= 85; ++id) prepared.Place[id] = id <= 4 ? InHand : Removed;
    prepared.DrawPos = 85;
    prepared.PlayTop = 1;
    prepared.Turn = DrawPending;
    SilentHost host;
    FastRandom random(42);
    GameState s{};
    Game g{s, host, random};
    for (auto _ : state) {
        s = prepared;
        DialCard(g);
        if (s.ReshuffleCount != 50) state.SkipWithError("the deal did not reach the fall-back");
        benchmark::DoNotOptimize(s.DrawPos);
    }
}
BENCHMARK(BM_WorstDialCard)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// One whole game per repetition, each from its own seed: NewGame, then random legal clicks until
// EndGame. The median over the repetitions is the figure that counts.
void BM_RandomGame(benchmark::State& state) {
    static uint64_t seed = 0;
    SilentHost host;
    for (auto _ : state) {
        ++seed;
        GameState s{};
        SeededRandom random(seed);
        Game g{s, host, random};
        testing::RandomPlayer player(seed * 7919 + 1);
        try {
            NewGame(g);
            for (;;) Perform(g, player.Choose(s));
        } catch (const GameEnded&) {
        }
        benchmark::DoNotOptimize(s.ClanGoals.data());
    }
}
BENCHMARK(BM_RandomGame)
    ->Iterations(1)
    ->Repetitions(501)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

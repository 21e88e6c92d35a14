// taviro-tune: tunes the weighted player's weights by the cross-entropy method: each generation
// draws weight vectors around the current mean, plays the same deals with each, and moves the
// mean and spread to those of the best few.
//
//   taviro-tune [--generations G] [--population P] [--elite E] [--games N] [--threads T]
//               [--seed S] [--check N] [--spread X]
//
// Generation g plays the deals of seeds S + g * N + 1 .. S + (g + 1) * N, so that the weights
// are not fitted to one set of deals. --check plays the final mean on N more deals beside the
// greedy player. The first generation draws each weight w with a spread of X times |w|, at
// least X (0.5 unless given). The weights are printed as the initialiser of TunedWeights.
#include "play_game.h"
#include "value_policy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace taviro;
using namespace taviro::sim;

struct Options {
    int generations = 30;
    int population = 48;
    int elite = 10;
    int games = 1000;
    int threads = 0;
    uint64_t seed = 1000000;
    int check = 0;
    double spread = 0.5;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--generations")
            o.generations = value;
        else if (arg == "--population")
            o.population = value;
        else if (arg == "--elite")
            o.elite = value;
        else if (arg == "--games")
            o.games = value;
        else if (arg == "--threads")
            o.threads = value;
        else if (arg == "--seed")
            o.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (arg == "--check")
            o.check = value;
        else if (arg == "--spread")
            o.spread = std::atof(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && o.population > 0 && o.elite > 0 && o.elite <= o.population &&
           o.games > 0;
}

// A new deal played out as a rollout plays it: the reshuffles of cards nobody has seen skipped,
// which changes no odds and costs far less than the game's own.
int PlayDeal(uint64_t seed, Policy& policy) {
    SilentHost host;
    GameState s{};
    SeededRandom deal(seed);
    Game g{s, host, deal};
    NewGame(g);
    FastRandom random(seed * 2654435761u + 1);
    return Rollout(s, policy, random).score;
}

// Each candidate's total score over the deals of seeds first+1 .. first+games.
template <typename MakePolicy>
std::vector<double> PlayAll(int candidates, int games, uint64_t first, int threads,
                            MakePolicy make) {
    std::vector<std::atomic<long>> totals(static_cast<size_t>(candidates));
    std::atomic<long> next{0};
    const long tasks = long(candidates) * games;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (long task = next++; task < tasks; task = next++) {
                const int c = static_cast<int>(task / games);
                const auto policy = make(c);
                const uint64_t seed = first + static_cast<uint64_t>(task % games) + 1;
                totals[static_cast<size_t>(c)] += PlayDeal(seed, *policy);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    std::vector<double> means;
    for (const auto& total : totals) means.push_back(double(total) / games);
    return means;
}

void Print(const PolicyWeights& w) {
    std::printf("    ");
    for (size_t i = 0; i < w.size(); ++i) std::printf("%.3f,%s", w[i], i % 8 == 7 ? "\n    " : " ");
    std::printf("\n");
    for (size_t i = 0; i < w.size(); ++i)
        std::printf("  %-16s %8.3f\n", std::string(FeatureName(i)).c_str(), w[i]);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: taviro-tune [--generations G] [--population P] [--elite E] "
                     "[--games N] [--threads T] [--seed S] [--check N] [--spread X]\n");
        return 2;
    }
    const int threads = o.threads > 0
                            ? o.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    PolicyWeights mean = TunedWeights();
    PolicyWeights spread{};
    for (size_t i = 0; i < spread.size(); ++i)
        spread[i] = std::max(o.spread, o.spread * std::abs(mean[i]));
    std::mt19937_64 rng(o.seed);
    for (int g = 0; g < o.generations; ++g) {
        // Candidate 0 is the mean itself, so that every generation reports where it stands.
        std::vector<PolicyWeights> candidates(static_cast<size_t>(o.population + 1), mean);
        for (size_t c = 1; c < candidates.size(); ++c) {
            for (size_t i = 0; i < mean.size(); ++i) {
                candidates[c][i] = std::normal_distribution<double>(mean[i], spread[i])(rng);
            }
        }
        const uint64_t first = o.seed + static_cast<uint64_t>(g) * static_cast<uint64_t>(o.games);
        const std::vector<double> scores =
            PlayAll(static_cast<int>(candidates.size()), o.games, first, threads,
                    [&](int c) { return std::make_unique<ValuePolicy>(candidates[size_t(c)]); });
        std::vector<size_t> order(candidates.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return scores[a] > scores[b]; });
        PolicyWeights next{};
        for (int e = 0; e < o.elite; ++e) {
            for (size_t i = 0; i < next.size(); ++i)
                next[i] += candidates[order[size_t(e)]][i] / o.elite;
        }
        for (size_t i = 0; i < next.size(); ++i) {
            double var = 0;
            for (int e = 0; e < o.elite; ++e) {
                const double d = candidates[order[size_t(e)]][i] - next[i];
                var += d * d / o.elite;
            }
            spread[i] = 0.7 * std::sqrt(var) + 0.3 * spread[i] + 0.02;
        }
        mean = next;
        std::printf("generation %d: mean's weights %.3f, best %.3f, elite's worst %.3f\n", g,
                    scores[0], scores[order[0]], scores[order[size_t(o.elite - 1)]]);
        std::fflush(stdout);
    }
    Print(mean);
    if (o.check > 0) {
        const uint64_t first = o.seed + static_cast<uint64_t>(o.generations) * o.games;
        const std::vector<double> check = PlayAll(2, o.check, first, threads, [&](int c) {
            return c == 0 ? std::unique_ptr<Policy>(std::make_unique<ValuePolicy>(mean))
                          : std::unique_ptr<Policy>(std::make_unique<GreedyPolicy>());
        });
        std::printf("on %d other deals: weighted %.3f, greedy %.3f\n", o.check, check[0], check[1]);
    }
    return 0;
}

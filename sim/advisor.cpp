// Monte-Carlo scoring of the player's moves on worker threads.
#include "advisor.h"

#include "crew.h"

#include "policy.h"
#include "random.h"
#include "rollout.h"
#include "value_policy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace taviro::sim {
namespace {

using Clock = std::chrono::steady_clock;

// One seed per rollout index, spread by splitmix64 so that neighbouring indices are unrelated.
uint64_t RolloutSeed(uint64_t seed, int index) {
    // Adding 1 to the index matters for seed 0: a z of 0 would stay 0 through all the steps below.
    // The result depends on seed and index alone, not on the thread or the move.
    uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct Stats {
    double mean = 0;
    double sd = 0;
};

// Gives the mean and the sample deviation, dividing by n - 1: the values 2 and 4 give 3 and about
// 1.41. The function is called more than once for an index and must return the same value each
// time. A single value has deviation 0.
template <typename Value>
Stats Summarise(int n, Value value) {
    Stats st;
    if (n == 0) return st;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += value(i);
    st.mean = sum / n;
    if (n > 1) {
        double squares = 0;
        for (int i = 0; i < n; ++i) squares += (value(i) - st.mean) * (value(i) - st.mean);
        st.sd = std::sqrt(squares / (n - 1));
    }
    return st;
}

// Pairs of rollouts of two moves with the same index, 0..n-1: the first's lead.
template <typename Scores>
Stats Lead(const Scores& a, const Scores& b, int n) {
    return Summarise(n, [&](int i) { return double(a[size_t(i)] - b[size_t(i)]); });
}

// The search runs in rounds: each move still in the race gets the same rollout indices, on the
// workers, and between rounds the moves that trail the best by more than chance explains leave
// the race. Only whole rounds count, so that the moves in the race share every index.
class Search {
public:
    Search(const GameState& s, std::vector<Move> moves, const AdvisorOptions& options)
        : state_(s),
          moves_(std::move(moves)),
          options_(options),
          maxRollouts_(std::max(options.maxRollouts, 1)),
          scores_(moves_.size(), std::vector<int16_t>(static_cast<size_t>(maxRollouts_))),
          counts_(moves_.size(), 0),
          racing_(moves_.size(), true) {}

    Advice Run() {
        const auto start = Clock::now();
        deadline_ = start + options_.budget;
        threads_ = options_.threads;
        if (threads_ <= 0)
            threads_ = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        Crew crew(threads_);
        crew_ = &crew;
        int n = 0;  // rollouts of every move in the race
        while (n < maxRollouts_) {
            const int target = std::min(maxRollouts_, n + RoundSize());
            if (!RunRound(n, target)) break;
            n = target;
            for (size_t m = 0; m < moves_.size(); ++m) {
                if (racing_[m]) counts_[m] = n;
            }
            if (Decide(n) || Clock::now() >= deadline_) break;
        }
        return Summary(start);
    }

private:
    // Rollouts per move in a round: the batch, or more while few moves race, so that a round
    // keeps the workers busy for a while. Not of the number of workers: the advice is the same
    // on any number of them.
    int RoundSize() const {
        const int racing = static_cast<int>(std::count(racing_.begin(), racing_.end(), true));
        const int batch = std::max(1, options_.batch);
        return std::max(batch, (8 * batch + racing - 1) / std::max(racing, 1));
    }

    // Rollouts [from, to) of every racing move; false when the clock cut the round short (the
    // first round is always finished, so that every move has a score).
    bool RunRound(int from, int to) {
        std::vector<size_t> racing;
        for (size_t m = 0; m < moves_.size(); ++m) {
            if (racing_[m]) racing.push_back(m);
        }
        const int perMove = to - from;
        const int tasks = perMove * static_cast<int>(racing.size());
        std::atomic<int> next{0};
        std::atomic<bool> cut{false};
        const auto work = [&] {
            GreedyPolicy greedy;
            ValuePolicy weighted;
            Policy& player = options_.weightedRollouts ? static_cast<Policy&>(weighted) : greedy;
            for (int task = next++; task < tasks && !cut; task = next++) {
                if (from > 0 && Clock::now() >= deadline_) {
                    cut = true;
                    break;
                }
                const size_t m =
                    racing[static_cast<size_t>(task % static_cast<int>(racing.size()))];
                const int i = from + task / static_cast<int>(racing.size());
                FastRandom random(RolloutSeed(options_.seed, i));
                scores_[m][static_cast<size_t>(i)] =
                    RolloutAfter(state_, moves_[m], player, random).score;
            }
        };
        crew_->Run(work);
        return !cut;
    }

    size_t BestRacing(int n) const {
        size_t best = 0;
        double bestSum = -1;
        for (size_t m = 0; m < moves_.size(); ++m) {
            if (!racing_[m]) continue;
            double sum = 0;
            for (int i = 0; i < n; ++i) sum += scores_[m][static_cast<size_t>(i)];
            if (sum > bestSum) {
                bestSum = sum;
                best = m;
            }
        }
        return best;
    }

    // After a round of n: true when the search is done.
    bool Decide(int n) {
        if (moves_.size() == 1) return n >= options_.minRollouts;
        if (n < options_.minRollouts) return false;
        const size_t best = BestRacing(n);
        // Two and a half standard errors to leave the race, three for the best to be clear of
        // every other move at once, as without the race.
        const double z = options_.dropClearlyWorse ? 2.5 : 3.0;
        bool beatsAll = true;
        for (size_t m = 0; m < moves_.size(); ++m) {
            if (m == best || !racing_[m]) continue;
            const Stats d = Lead(scores_[best], scores_[m], n);
            const bool behind = d.mean - z * d.sd / std::sqrt(double(n)) > 0;
            if (behind && options_.dropClearlyWorse) racing_[m] = false;
            beatsAll = beatsAll && behind;
        }
        clear_ = beatsAll;
        return clear_ && options_.stopWhenClear;
    }

    Advice Summary(Clock::time_point start) const {
        Advice advice;
        std::vector<size_t> order;
        for (size_t m = 0; m < moves_.size(); ++m) {
            const int n = counts_[m];
            const Stats st = Summarise(n, [&](int i) { return double(scores_[m][size_t(i)]); });
            const double half = n > 1 ? 1.96 * st.sd / std::sqrt(double(n)) : 0;
            const auto wins = std::count(scores_[m].begin(), scores_[m].begin() + n, 12);
            advice.moves.push_back({moves_[m], st.mean, half, n, n > 0 ? double(wins) / n : 0});
            advice.rollouts += n;
            order.push_back(m);
        }
        // The moves still racing first, as they have the most rollouts behind them; then by mean.
        // Stable: equal means keep the order of the moves' list.
        const auto before = [&](size_t a, size_t b) {
            if (racing_[a] != racing_[b]) return bool(racing_[a]);
            return advice.moves[a].mean > advice.moves[b].mean;
        };
        std::stable_sort(order.begin(), order.end(), before);
        std::vector<ScoredMove> sorted;
        for (size_t m : order) sorted.push_back(advice.moves[m]);
        advice.moves = std::move(sorted);
        if (order.size() > 1) {
            const int n = std::min(counts_[order[0]], counts_[order[1]]);
            const Stats d = Lead(scores_[order[0]], scores_[order[1]], n);
            advice.lead = d.mean;
            advice.leadHalf = n > 1 ? 1.96 * d.sd / std::sqrt(double(n)) : 0;
        }
        advice.clear = clear_;
        advice.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return advice;
    }

    const GameState state_;  // the search's own copy; the caller's state is never touched
    const std::vector<Move> moves_;
    const AdvisorOptions options_;
    const int maxRollouts_;
    std::vector<std::vector<int16_t>> scores_;  // by move, by rollout index
    std::vector<int> counts_;                   // rollouts counted, by move
    std::vector<bool> racing_;
    int threads_ = 1;
    Crew* crew_ = nullptr;  // the workers, for the length of Run
    bool clear_ = false;
    Clock::time_point deadline_;
};

}  // namespace

// Blocks until the search ends. Without a legal move the advice has no moves, so callers must
// check before taking the first.
Advice Advise(const GameState& s, const AdvisorOptions& options) {
    std::vector<Move> moves = LegalMoves(s);
    if (moves.empty()) return {};
    return Search(s, std::move(moves), options).Run();
}

}  // namespace taviro::sim

// Monte-Carlo scoring of the player's moves on worker threads.
#include "advisor.h"

#include "policy.h"
#include "random.h"
#include "rollout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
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

// One search, to be run once, since its counters are not reset. The work is cut into tasks of one
// move and one round of batch_ rollouts, numbered so that a round's moves come before the next
// round. Threads draw task numbers from next_, and whichever completes a round checks whether the
// search may end.
class Search {
public:
    // The members are initialised in their declared order, and the later ones need batch_ and
    // rounds_. The rounds are rounded up: 1000 rollouts in batches of 64 make 16 rounds, so 1024
    // scores for each move. All scores are allocated here, so threads write to separate elements
    // without a lock.
    Search(const GameState& s, std::vector<Move> moves, const AdvisorOptions& options)
        : state_(s),
          moves_(std::move(moves)),
          options_(options),
          batch_(std::max(1, options.batch)),
          rounds_((std::max(options.maxRollouts, 1) + batch_ - 1) / batch_),
          scores_(moves_.size(), std::vector<int16_t>(static_cast<size_t>(rounds_ * batch_))),
          doneInRound_(static_cast<size_t>(rounds_)) {}

    Advice Run() {
        const auto start = Clock::now();
        deadline_ = start + options_.budget;
        int threads = options_.threads;
        if (threads <= 0)
            threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        if (threads == 1) {
            Work();
        } else {
            std::vector<std::thread> workers;
            for (int i = 0; i < threads; ++i) workers.emplace_back([this] { Work(); });
            for (std::thread& t : workers) t.join();
        }
        Advice advice;
        // Scores beyond the completed rounds may be partly filled and are left out.
        const int n = completeRounds_ * batch_;
        for (size_t m = 0; m < moves_.size(); ++m) {
            const Stats st = Summarise(n, [&](int i) { return double(scores_[m][i]); });
            // Half the width of a 95 % interval: a deviation of 10 over 400 rollouts gives 0.98.
            const double half = n > 1 ? 1.96 * st.sd / std::sqrt(double(n)) : 0;
            advice.moves.push_back({moves_[m], st.mean, half, n});
        }
        // Stable: equal means keep the order of the moves' list.
        std::stable_sort(advice.moves.begin(), advice.moves.end(),
                         [](const ScoredMove& a, const ScoredMove& b) { return a.mean > b.mean; });
        advice.rollouts = n * static_cast<int>(moves_.size());
        advice.clear = clear_;
        advice.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return advice;
    }

private:
    void Work() {
        GreedyPolicy greedy;
        const int taskCount = rounds_ * static_cast<int>(moves_.size());
        while (!stop_.load(std::memory_order_relaxed)) {
            // Each number goes to exactly one thread. With 5 moves, task 13 is round 2, move 3.
            const int task = next_.fetch_add(1);
            if (task >= taskCount) break;
            const int round = task / static_cast<int>(moves_.size());
            const size_t m = static_cast<size_t>(task) % moves_.size();
            for (int i = round * batch_; i < (round + 1) * batch_; ++i) {
                // Seeded by rollout index and not by move, so every move meets the same random
                // sequence at the same index; the paired comparison in BestIsClear rests on this.
                FastRandom random(RolloutSeed(options_.seed, i));
                scores_[m][static_cast<size_t>(i)] =
                    RolloutAfter(state_, moves_[m], greedy, random).score;
            }
            // fetch_add returns the count before the addition, so just one thread sees the round
            // become full. The scores are written before it, which makes them visible to a thread
            // that reads the full count.
            if (doneInRound_[static_cast<size_t>(round)].fetch_add(1) + 1 ==
                static_cast<int>(moves_.size())) {
                RoundDone();
            }
            // The deadline takes effect only after a complete round, so even a zero budget yields
            // one batch for each move.
            if (Clock::now() >= deadline_ && completeRounds_.load() > 0) stop_ = true;
        }
    }

    // Whole rounds only are counted, so that every move has the same rollouts.
    void RoundDone() {
        std::lock_guard lock(mutex_);
        int complete = completeRounds_.load();
        // Rounds can finish out of order: if round 3 ends before round 2 the count stays at 2, and
        // the end of round 2 then takes it to 4.
        while (complete < rounds_ && doneInRound_[static_cast<size_t>(complete)].load() ==
                                         static_cast<int>(moves_.size())) {
            ++complete;
        }
        completeRounds_ = complete;
        const int n = complete * batch_;
        if (moves_.size() == 1) {
            if (n >= options_.minRollouts) stop_ = true;
            return;
        }
        if (options_.stopWhenClear && n >= options_.minRollouts && BestIsClear(n)) {
            clear_ = true;
            stop_ = true;
        }
    }

    // The best move's paired lead over each other move is above zero by three standard errors.
    bool BestIsClear(int n) const {
        size_t best = 0;
        double bestSum = -1;
        for (size_t m = 0; m < moves_.size(); ++m) {
            double sum = 0;
            for (int i = 0; i < n; ++i) sum += scores_[m][static_cast<size_t>(i)];
            if (sum > bestSum) {
                bestSum = sum;
                best = m;
            }
        }
        for (size_t m = 0; m < moves_.size(); ++m) {
            if (m == best) continue;
            // Subtracting rollout by rollout cancels the luck both moves share. A mean lead of 2
            // with deviation 10 is not clear after 100 rollouts (2 - 3), but is after 400 (2 -
            // 1.5). Equal moves are never clear.
            const Stats d = Summarise(n, [&](int i) {
                return double(scores_[best][static_cast<size_t>(i)] -
                              scores_[m][static_cast<size_t>(i)]);
            });
            if (d.mean - 3.0 * d.sd / std::sqrt(double(n)) <= 0) return false;
        }
        return true;
    }

    const GameState state_;  // the search's own copy; the caller's state is never touched
    const std::vector<Move> moves_;
    const AdvisorOptions options_;
    const int batch_;
    const int rounds_;
    std::vector<std::vector<int16_t>> scores_;  // by move, by rollout index
    std::vector<std::atomic<int>> doneInRound_;
    std::atomic<int> next_{0};
    std::atomic<int> completeRounds_{0};
    std::atomic<bool> stop_{false};
    // Needs no atomic: it is written under mutex_ and read once the workers have been joined.
    bool clear_ = false;
    std::mutex mutex_;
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

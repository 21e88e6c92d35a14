// The hint's brain: every move open to the player is scored by the mean final score of greedy
// rollouts after it, on copies of the state, on worker threads. The state given is only read.
#pragma once

#include "game.h"
#include "moves.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace taviro::sim {

struct AdvisorOptions {
    std::chrono::milliseconds budget{250};  // wall-clock limit; checked between rollouts
    int threads = 0;                        // 0: one per core
    int batch = 8;           // rollouts a move gets in a round at least (more while few moves race)
    int minRollouts = 48;    // per move, before a move may leave the race or a clear best stop it
    int maxRollouts = 4000;  // per move
    bool stopWhenClear = true;
    // Moves that trail the best by more than chance explains get no more rollouts, so that the
    // budget goes where the choice is close. Off, every move gets every round.
    bool dropClearlyWorse = true;
    // Who plays the rollouts out after the move: the weighted player (value_policy.h), which
    // scores more by itself, or the greedy one.
    bool weightedRollouts = true;
    uint64_t seed = 1;
};

struct ScoredMove {
    Move move;
    double mean = 0;  // mean final score of the rollouts after this move
    double half = 0;  // half-width of its 95% confidence interval
    int rollouts = 0;
    double victories = 0;  // the share of its rollouts that took all twelve goals
};

struct Advice {
    std::vector<ScoredMove> moves;  // best first; empty only when the state offers no move
    int rollouts = 0;               // in all, over every move
    double milliseconds = 0;
    bool clear = false;  // the best move beat every other by more than chance explains
    // The best move's lead over the next best on the rollouts they share, and the half-width of
    // its 95% interval: a lead inside that interval is a close call.
    double lead = 0;
    double leadHalf = 0;
};

// Rollout i of every move starts from the same shuffle of the unseen cards, so that the moves
// are compared on the same deals (common random numbers); the stop test uses these pairs.
Advice Advise(const GameState& s, const AdvisorOptions& options = {});

}  // namespace taviro::sim

// A player who clicks at random among the controls the table offers in the current state: the
// hand cards shown, the deck picture (always clickable), and the buttons that the turn state
// shows or enables. The simulator's random policy, the randomized games test and the benchmark.
#pragma once

#include "clicks.h"
#include "game.h"

#include <array>
#include <cstdint>
#include <random>

namespace taviro::sim {

// Chooses among the offered clicks at random, weighted so that games see many plays and
// captures: a uniform choice mostly clicks hand cards and throws whole hands away, and then
// hardly ever captures a goal.
class RandomPlayer {
public:
    explicit RandomPlayer(uint64_t seed) : rng_(seed) {}

    Click Choose(const GameState& s) {
        const int n = OfferedClicks(s, offered_);
        std::array<double, 16> cumulative{};
        double total = 0;
        for (int i = 0; i < n; ++i) {
            total += Weight(offered_[static_cast<std::size_t>(i)].action);
            cumulative[static_cast<std::size_t>(i)] = total;
        }
        const double x = std::uniform_real_distribution<double>(0.0, total)(rng_);
        for (int i = 0; i < n - 1; ++i) {
            if (x < cumulative[static_cast<std::size_t>(i)])
                return offered_[static_cast<std::size_t>(i)];
        }
        return offered_[static_cast<std::size_t>(n - 1)];
    }

private:
    static double Weight(Action action) {
        switch (action) {
            case Action::PlaySelected:
                return 6.0;
            case Action::DiscardHand:
            case Action::DiscardHandAndLine:
                return 0.3;
            default:
                return 1.0;
        }
    }

    std::mt19937_64 rng_;
    std::array<Click, 16> offered_{};
};

}  // namespace taviro::sim

// A player who clicks at random among the controls the table offers in the current state: the
// hand cards shown, the deck picture (always clickable), and the buttons that the turn state
// shows or enables. The simulator's random policy, the randomized games test and the benchmark.
#pragma once

#include "actions.h"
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

    Action Choose(const GameState& s) {
        const ActionList offered = OfferedActions(s);
        const int n = offered.size;
        std::array<double, 16> cumulative{};
        double total = 0;
        for (int i = 0; i < n; ++i) {
            total += Weight(offered.items[static_cast<std::size_t>(i)].operation);
            cumulative[static_cast<std::size_t>(i)] = total;
        }
        const double x = std::uniform_real_distribution<double>(0.0, total)(rng_);
        for (int i = 0; i < n - 1; ++i) {
            if (x < cumulative[static_cast<std::size_t>(i)])
                return offered.items[static_cast<std::size_t>(i)];
        }
        return offered.items[static_cast<std::size_t>(n - 1)];
    }

private:
    static double Weight(Operation operation) {
        switch (operation) {
            case Operation::PlaySelected:
                return 6.0;
            case Operation::DiscardHand:
            case Operation::DiscardHandAndLine:
                return 0.3;
            default:
                return 1.0;
        }
    }

    std::mt19937_64 rng_;
};

}  // namespace taviro::sim

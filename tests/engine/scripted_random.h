// A random source that hands out exact numbers: the scripted ones first, then one fixed value.
// A constant value makes every shuffle exchange a position with itself, so a test can lay the
// deck out by hand and keep it through reshuffles.
#pragma once

#include "game.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace taviro::testing {

class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> script = {}, double then = 0.0)
        : script_(std::move(script)), then_(then) {}

    int taken = 0;       // numbers handed out so far
    int clockSeeds = 0;  // calls of SeedFromClock

    void SeedFromClock() override { ++clockSeeds; }
    double Next() override {
        const std::size_t i = static_cast<std::size_t>(taken++);
        return i < script_.size() ? script_[i] : then_;
    }

private:
    std::vector<double> script_;
    double then_;
};

}  // namespace taviro::testing

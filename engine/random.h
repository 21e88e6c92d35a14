// The game's random sources: a fast generator seeded from the clock, and a seeded one that deals
// the same game every time (for tests and benchmarks).
#pragma once

#include "game.h"

#include <array>
#include <cstdint>

namespace taviro {

// xoshiro256**: a shuffle draws 10,000 numbers inside one click, so the generator must be cheap;
// std::mt19937_64 with generate_canonical is several times slower here.
class FastRandom : public RandomSource {
public:
    FastRandom();  // seeded from the clock
    explicit FastRandom(uint64_t seed);

    void Seed(uint64_t seed);
    void SeedFromClock() override;
    // Uniform in [0, 1): the top 53 bits of the next output, scaled.
    double Next() override;
    void Fill(std::span<double> out) override;

private:
    double NextInline();

    std::array<uint64_t, 4> state_{};
};

// Always the same sequence: NewGame's clock seeding restarts it from the seed given here.
class SeededRandom final : public FastRandom {
public:
    explicit SeededRandom(uint64_t seed);
    void SeedFromClock() override;

private:
    uint64_t seed_;
};

}  // namespace taviro

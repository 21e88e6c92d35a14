// The game's random sources.
#include "random.h"

#include <chrono>

namespace taviro {
namespace {

// splitmix64 spreads any seed, the clock's nanoseconds included, over the four state words;
// xoshiro must never start from all zeros, and splitmix64 never yields four zeros in a row.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

}  // namespace

FastRandom::FastRandom() { Seed(ClockSeed()); }

FastRandom::FastRandom(uint64_t seed) { Seed(seed); }

void FastRandom::Seed(uint64_t seed) {
    for (auto& word : state_) word = SplitMix64(seed);
}

void FastRandom::SeedFromClock() { Seed(ClockSeed()); }

inline double FastRandom::NextInline() {
    const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return static_cast<double>(result >> 11) * 0x1.0p-53;
}

double FastRandom::Next() { return NextInline(); }

void FastRandom::Fill(std::span<double> out) {
    for (double& u : out) u = NextInline();
}

SeededRandom::SeededRandom(uint64_t seed) : FastRandom(seed), seed_(seed) {}

void SeededRandom::SeedFromClock() { Seed(seed_); }

}  // namespace taviro

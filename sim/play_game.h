// One whole game from a seeded new deal, as the simulator tool and the benchmarks play it.
#pragma once

#include "game.h"
#include "policy.h"
#include "random.h"
#include "rollout.h"
#include "silent_host.h"

#include <cstdint>

namespace taviro::sim {

// Deals the game that `seed` gives the window (SeededRandom), then lets `policy` play it out.
// The same seed deals the same first hand to every policy, so that policies compare in pairs.
inline RolloutResult PlayGame(uint64_t seed, Policy& policy) {
    SilentHost host;
    GameState s{};
    SeededRandom random(seed);
    Game g{s, host, random};
    try {
        NewGame(g);
        for (int step = 0; step < kRolloutStepLimit; ++step) policy.Act(g);
    } catch (const GameEnded&) {
        return {Score(s), true};
    }
    return {Score(s), false};
}

}  // namespace taviro::sim

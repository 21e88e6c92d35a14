// Playing a game to its end on a copy of a state: the simulator's one primitive.
#pragma once

#include "game.h"
#include "policy.h"

#include <cstdint>

namespace taviro::sim {

// Puts the cards the player cannot see in a random order: every undealt position whose card is
// still in the deck, apart from the look-ahead row while it is open. Cards thrown away from the
// row keep their positions, as the player saw them go.
void ShuffleUnseen(GameState& s, RandomSource& random);

struct RolloutResult {
    int16_t score = 0;
    bool ended = false;  // false only when the policy stopped making progress (a fault)
};

// Which of the engine's reshuffles a rollout makes in full. A reshuffle of cards the player has
// not seen cannot change the odds, only the cost; Always is there to measure that.
enum class Reshuffles { OnlyOfSeenCards, Always };

// Plays from a copy of `start` to the end of the game with `policy`, the unseen cards shuffled
// first with `random`, which then serves the engine's own numbers. `start` is never changed.
RolloutResult Rollout(const GameState& start, Policy& policy, RandomSource& random,
                      Reshuffles reshuffles = Reshuffles::OnlyOfSeenCards);

// The same, after making `first` on the shuffled copy: how the advisor scores a move.
RolloutResult RolloutAfter(const GameState& start, Move first, Policy& policy, RandomSource& random,
                           Reshuffles reshuffles = Reshuffles::OnlyOfSeenCards);

// Steps after which a rollout is given up: far more than any game of random clicks takes.
constexpr int kRolloutStepLimit = 200000;

}  // namespace taviro::sim

// A way of playing: given the game, make the next click or move. Policies see the state as the
// table shows it to the player; none of them may read the order of the undealt cards.
#pragma once

#include "game.h"
#include "moves.h"
#include "random_clicks.h"

#include <cstdint>

namespace taviro::sim {

class Policy {
public:
    virtual ~Policy() = default;
    // One step of play. The game may end inside it (GameEnded).
    virtual void Act(Game& g) = 0;
};

// Random clicks among those the table offers (the weighted random player).
class RandomPolicy final : public Policy {
public:
    explicit RandomPolicy(uint64_t seed) : player_(seed) {}
    void Act(Game& g) override { Perform(g, player_.Choose(g.State)); }

private:
    RandomPlayer player_;
};

// The move a plain, careful player would make without looking ahead: complete or prepare a
// capture, keep blockers for the events, throw away what cannot help.
Move GreedyMove(const GameState& s);

class GreedyPolicy final : public Policy {
public:
    void Act(Game& g) override { Apply(g, GreedyMove(g.State)); }
};

}  // namespace taviro::sim

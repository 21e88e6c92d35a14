// The advisor as a player: at every decision with a choice it takes the advisor's best move.
#pragma once

#include "advisor.h"
#include "policy.h"

#include <cstdint>

namespace taviro::sim {

class AdvisedPolicy final : public Policy {
public:
    // The options are used as given, except the seed, which changes with every decision so that
    // the decisions of one game do not all look at the same deals.
    AdvisedPolicy(const AdvisorOptions& options, uint64_t seed) : options_(options), seed_(seed) {}

    void Act(Game& g) override {
        const std::vector<Move> moves = LegalMoves(g.State);
        if (moves.size() == 1) {
            Apply(g, moves.front());
            return;
        }
        AdvisorOptions options = options_;
        options.seed = seed_ * 1000003 + ++decisions_;
        const Advice advice = Advise(g.State, options);
        Apply(g, advice.moves.front().move);
    }

private:
    AdvisorOptions options_;
    uint64_t seed_;
    uint64_t decisions_ = 0;
};

}  // namespace taviro::sim

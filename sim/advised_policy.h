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
        if (g.State.Turn != LookAhead) exchanges_ = 0;
        const std::vector<Move> moves = LegalMoves(g.State);
        if (moves.size() == 1) {
            Apply(g, moves.front());
            return;
        }
        AdvisorOptions options = options_;
        options.seed = seed_ * 1000003 + ++decisions_;
        const Advice advice = Advise(g.State, options);
        // Exchanges in the row cost nothing and leave it open, so estimates that differ by chance
        // alone could exchange back and forth without end. Three give the row any order; after
        // them the best move that throws a card away or closes the row is taken.
        Move best = advice.moves.front().move;
        if (exchanges_ >= LookSize - 1) {
            for (const ScoredMove& m : advice.moves) {
                if (m.move.kind != MoveKind::SwapInRow) {
                    best = m.move;
                    break;
                }
            }
        }
        if (best.kind == MoveKind::SwapInRow) ++exchanges_;
        Apply(g, best);
    }

private:
    AdvisorOptions options_;
    uint64_t seed_;
    uint64_t decisions_ = 0;
    int exchanges_ = 0;  // in the look-ahead row now open
};

}  // namespace taviro::sim

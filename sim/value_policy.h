// A player that weighs each decision by what it leaves on the table: every move open in a play
// turn or against an event is scored by a weighted sum of features of the hand, the line and the
// clans' goals it leaves, before the cards it draws are known. The weights are tuned by playing
// (taviro-tune); the advisor's rollouts can play with it instead of the greedy player.
#pragma once

#include "game.h"
#include "moves.h"
#include "policy.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace taviro::sim {

// The features, one weight each. A capture is worth kCaptureWeight; the rest are tuned.
enum Feature : std::size_t {
    kClanCompleted,  // the move took a clan's last goal (a Ronin can no longer give one back)
    kNeedOne,        // the line needs one more card of its run to capture
    kNeedTwo,        // two more
    kLineDead,       // cards on the line that can no longer capture a goal that counts
    kLineCards,      // cards on the line, captured or not
    kReady,          // a kept hand card captures when played next
    kSoldier,        // kept hand cards of an open clan, by kind
    kCavalry,
    kLeader,
    kNinja,
    kSamurai,
    kFleet,
    kEnvoy,
    kClosedClan,     // kept hand cards of a clan that holds no goal
    kSupport,        // pairs of kept run cards of one open clan
    kRunClan,        // kept run cards of the clan the line's live run is of
    kBlocker,        // a kept Samurai or Leader
    kSecondBlocker,  // a second one
    kPartialClans,   // clans that have lost some but not all goals (a Ronin's targets)
    kFreshCard,      // each card the hand will be refilled with
    kBurntCard,      // each deck card thrown away besides those
    kBurntLate,      // the same, times the share of the deck already drawn
    kFeatureCount
};

using PolicyWeights = std::array<double, kFeatureCount>;
constexpr double kCaptureWeight = 10;

// The features' names, for the tuning tool's output.
std::string_view FeatureName(std::size_t feature);

// The weights the tuning found best (value_weights.cpp).
const PolicyWeights& TunedWeights();

// The move the weighted player makes in a play turn or against an event; in the look-ahead and
// when a card is due, the greedy player's.
Move ValueMove(const GameState& s, const PolicyWeights& weights);

// A play turn's or an event's best move by the weights, and its value.
struct Choice {
    Move move;
    double value = 0;
};
Choice BestChoice(const GameState& s, const PolicyWeights& weights);

class ValuePolicy final : public Policy {
public:
    explicit ValuePolicy(const PolicyWeights& weights = TunedWeights()) : weights_(weights) {}
    void Act(Game& g) override { Apply(g, ValueMove(g.State, weights_)); }

private:
    PolicyWeights weights_;
};

}  // namespace taviro::sim

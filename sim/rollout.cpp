// Whole games on copies of the state, with a table that shows nothing.
#include "rollout.h"

#include "silent_host.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace taviro::sim {
namespace {

// The last deck position a look-ahead row shows: its fourth card, or the deck's end when fewer
// cards are left. Cards thrown away earlier may lie inside the row's span.
int RowEnd(const GameState& s) {
    const int16_t last = LookSlots(s, LookSize);
    return last != 0 ? last : s.CardTotal;
}

// The rollout's random source, over the caller's. The unseen cards were put in a random order
// when the rollout began. While the player knows nothing of the undealt order, the engine's
// reshuffle of it (5000 exchanges, most of a rollout's cost even with idle numbers) cannot change
// what the player may expect, so the source lets Redial skip it. The event card that a deal sends
// back still goes to a random place (RndX). Once a look-ahead has shown the next cards, and until
// they have been drawn, the reshuffles are made in full, as they would scatter what was seen.
class RolloutRandom final : public RandomSource {
public:
    explicit RolloutRandom(RandomSource& inner) : inner_(inner) {}
    void SetExact(bool exact) { exact_ = exact; }
    void SeedFromClock() override {}
    double Next() override { return inner_.Next(); }
    void Fill(std::span<double> out) override { inner_.Fill(out); }
    bool SkipsReshuffle() const override { return !exact_; }

private:
    RandomSource& inner_;
    bool exact_ = false;
};

RolloutResult PlayOut(GameState& s, const Move* first, Policy& policy, RandomSource& random,
                      Reshuffles reshuffles) {
    SilentHost host;  // rollouts need the state alone
    RolloutRandom source(random);
    Game g{s, host, source};
    ShuffleUnseen(s, random);
    int knownUntil = 0;  // the last deck position a look-ahead row has shown
    const auto watch = [&] {
        if (s.Turn == LookAhead) knownUntil = std::max(knownUntil, RowEnd(s));
        source.SetExact(reshuffles == Reshuffles::Always || s.DrawPos < knownUntil);
    };
    try {
        watch();
        if (first != nullptr) {
            Apply(g, *first);
            watch();
        }
        for (int step = 0; step < kRolloutStepLimit; ++step) {
            policy.Act(g);
            watch();
        }
    } catch (const GameEnded&) {
        // EndGame ends this rollout, never the program.
        return {Score(s), true};
    }
    return {Score(s), false};
}

}  // namespace

void ShuffleUnseen(GameState& s, RandomSource& random) {
    std::array<int16_t, MaxCards + 1> positions{};
    int n = 0;
    const int visibleUpTo = s.Turn == LookAhead ? RowEnd(s) : s.DrawPos;
    for (int p = s.DrawPos + 1; p <= s.CardTotal; ++p) {
        if (p > visibleUpTo && s.Place[s.DeckOrder[p]] == InDeck) {
            positions[n++] = static_cast<int16_t>(p);
        }
    }
    // Fisher-Yates over the unseen positions only.
    for (int i = n - 1; i > 0; --i) {
        const int j = static_cast<int>(random.Next() * (i + 1));
        std::swap(s.DeckOrder[positions[i]], s.DeckOrder[positions[j < i ? j : i]]);
    }
}

RolloutResult Rollout(const GameState& start, Policy& policy, RandomSource& random,
                      Reshuffles reshuffles) {
    GameState s = start;
    return PlayOut(s, nullptr, policy, random, reshuffles);
}

RolloutResult RolloutAfter(const GameState& start, Move first, Policy& policy, RandomSource& random,
                           Reshuffles reshuffles) {
    GameState s = start;
    return PlayOut(s, &first, policy, random, reshuffles);
}

}  // namespace taviro::sim

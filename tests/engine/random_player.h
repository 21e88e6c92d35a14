// A player who clicks at random among the controls the table offers in the current state: the
// hand cards shown, the deck picture (always clickable), and the buttons that the turn state
// shows or enables. Used by the randomized games test and by the benchmark.
#pragma once

#include "game.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace taviro::testing {

enum class Action : int16_t {
    SelectSlot,          // a hand card, argument 1..5
    TakeCard,            // the deck picture or "ВЗЯТЬ КАРТУ"
    PlaySelected,        // "А"
    DiscardSelected,     // "Сбр"
    DiscardHand,         // "Сброс руки"
    DiscardHandAndLine,  // "Сброс руки+"
    ResolveEvent,        // "Ход"
    DiscardFive,         // "Сброс 5 "
    UseNinja,            // the Ninja button
    PickLookAhead,       // a look-ahead card, argument 1..4
    Count
};

struct Click {
    Action action;
    int16_t arg;
};

inline std::string Describe(Click click) {
    static const std::array<const char*, static_cast<int>(Action::Count)> names = {
        "SelectSlot",         "TakeCard",     "PlaySelected", "DiscardSelected", "DiscardHand",
        "DiscardHandAndLine", "ResolveEvent", "DiscardFive",  "UseNinja",        "PickLookAhead"};
    std::string text = names[static_cast<std::size_t>(click.action)];
    if (click.action == Action::SelectSlot || click.action == Action::PickLookAhead) {
        text += "(" + std::to_string(click.arg) + ")";
    }
    return text;
}

// The clicks the table offers: the hand cards shown, the deck picture (always clickable), and
// the buttons that the rules offer in this state.
inline int OfferedClicks(const GameState& s, std::array<Click, 16>& out) {
    int n = 0;
    auto offer = [&](Action action, int16_t arg = 0) {
        out[static_cast<std::size_t>(n++)] = {action, arg};
    };
    for (int16_t k = 1; k <= HandSize; ++k) {
        if (HandSlots(s, k) != 0) offer(Action::SelectSlot, k);
    }
    offer(Action::TakeCard);
    if (MayDiscardHand(s)) {
        offer(Action::DiscardHand);
        offer(Action::DiscardHandAndLine);
    }
    // "А" stands beside "Сбр" whether or not the play would be refused.
    if (MayDiscardSelected(s)) {
        offer(Action::PlaySelected);
        offer(Action::DiscardSelected);
        if (MayOpenLookAhead(s)) offer(Action::UseNinja);
    }
    if (MayResolveEvent(s)) {
        offer(Action::ResolveEvent);
        if (MayDiscardFive(s)) offer(Action::DiscardFive);
    }
    if (s.Turn == LookAhead) {
        offer(Action::UseNinja);
        for (int16_t i = 1; i <= LookSize; ++i) {
            if (MayPickLookAhead(s, i)) offer(Action::PickLookAhead, i);
        }
    }
    return n;
}

inline void Perform(Game& g, Click click) {
    switch (click.action) {
        case Action::SelectSlot:
            SelectSlot(g, click.arg);
            break;
        case Action::TakeCard:
            TakeCard(g);
            break;
        case Action::PlaySelected:
            PlaySelected(g);
            break;
        case Action::DiscardSelected:
            DiscardSelected(g);
            break;
        case Action::DiscardHand:
            DiscardHand(g);
            break;
        case Action::DiscardHandAndLine:
            DiscardHandAndLine(g);
            break;
        case Action::ResolveEvent:
            ResolveEvent(g);
            break;
        case Action::DiscardFive:
            DiscardFive(g);
            break;
        case Action::UseNinja:
            UseNinja(g);
            break;
        case Action::PickLookAhead:
            PickLookAhead(g, click.arg);
            break;
        case Action::Count:
            break;
    }
}

// Chooses among the offered clicks at random, weighted so that games see many plays and
// captures: a uniform choice mostly clicks hand cards and throws whole hands away, and then
// hardly ever captures a goal.
class RandomPlayer {
public:
    explicit RandomPlayer(uint64_t seed) : rng_(seed) {}

    Click Choose(const GameState& s) {
        const int n = OfferedClicks(s, offered_);
        std::array<double, 16> cumulative{};
        double total = 0;
        for (int i = 0; i < n; ++i) {
            total += Weight(offered_[static_cast<std::size_t>(i)].action);
            cumulative[static_cast<std::size_t>(i)] = total;
        }
        const double x = std::uniform_real_distribution<double>(0.0, total)(rng_);
        for (int i = 0; i < n - 1; ++i) {
            if (x < cumulative[static_cast<std::size_t>(i)])
                return offered_[static_cast<std::size_t>(i)];
        }
        return offered_[static_cast<std::size_t>(n - 1)];
    }

private:
    static double Weight(Action action) {
        switch (action) {
            case Action::PlaySelected:
                return 6.0;
            case Action::DiscardHand:
            case Action::DiscardHandAndLine:
                return 0.3;
            default:
                return 1.0;
        }
    }

    std::mt19937_64 rng_;
    std::array<Click, 16> offered_{};
};

}  // namespace taviro::testing

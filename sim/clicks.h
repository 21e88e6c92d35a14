// The clicks a player can make on the table, as the engine sees them: what the table's layout
// shows and enables in each state, and how each click runs its engine operation. The random
// player, the simulator's policies and the tests share this one list.
#pragma once

#include "game.h"

#include <array>
#include <cstdint>
#include <string>

namespace taviro::sim {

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

}  // namespace taviro::sim

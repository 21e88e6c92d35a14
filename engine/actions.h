// The player's actions: every click the table offers, as one operation of the rules and the slot
// it acts on. The table binds each of its controls to one, the simulator and the tests make them,
// and all of them ask here which ones the rules offer in a state. A new action is a value of
// Operation and a row of the operation table in actions.cpp (and its control in the table).
#pragma once

#include "game.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taviro {

// The click operations, in the order the table offers them.
enum class Operation : int16_t {
    SelectSlot,          // a hand card; the slot is the hand slot 1..5
    TakeCard,            // the deck picture or "ВЗЯТЬ КАРТУ"
    DiscardHand,         // "Сброс руки"
    DiscardHandAndLine,  // "Сброс руки+"
    PlaySelected,        // "А"
    DiscardSelected,     // "Сбр"
    UseNinja,            // the Ninja button
    ResolveEvent,        // "Ход"
    DiscardFive,         // "Сброс 5 "
    PickLookAhead,       // a look-ahead card; the slot is the look-ahead slot 1..4
    Count
};

constexpr std::size_t OperationCount = static_cast<std::size_t>(Operation::Count);

struct Action {
    Operation operation = Operation::TakeCard;
    int16_t slot = 0;  // for the operations that act on a slot; 0 for the others
    friend bool operator==(const Action&, const Action&) = default;
};

// The actions of one state: at most every hand slot, every look-ahead slot and the buttons.
struct ActionList {
    std::array<Action, 16> items{};
    int size = 0;
    const Action* begin() const { return items.data(); }
    const Action* end() const { return items.data() + size; }
};

// The operation's name as the code spells it ("SelectSlot").
std::string_view OperationName(Operation operation);
// Whether the operation acts on a slot, which is then part of its action.
bool TakesSlot(Operation operation);
// "SelectSlot(3)", "TakeCard": for messages of tests and tools.
std::string Describe(Action action);

// What the table offers in this state, in the order of Operation: the hand cards shown, the deck
// picture (always clickable), the buttons the rules show or enable, the look-ahead cards shown.
// Some of them may still do nothing: "А" stands beside "Сбр" whether or not the play is allowed.
ActionList OfferedActions(const GameState& s);
// Runs the action's operation. The game may end inside it (GameEnded).
void Perform(Game& g, Action action);

// Thrown by Perform in a debug build when a move leaves the state inconsistent, so that every
// move of the window, the simulator, the advisor and the soak is proven whole there.
struct InconsistentState {
    std::string fault;  // what CheckConsistency found
};

}  // namespace taviro

// The operation table: for each click operation, its name, what its slot counts, when the table
// offers it and what it runs. OfferedActions and Perform read nothing else.
#include "actions.h"

#include <utility>

namespace taviro {
namespace {

// What an operation's slot number counts, and so how OfferedActions walks its row: None is asked
// once with slot 0, the other two are asked for slot 1 up to SlotCount.
enum class Slots : int16_t { None, Hand, LookAhead };

// One row of the table. The two rules are plain function pointers, so the lambdas in the rows must
// capture nothing; everything they need comes in as the state or game and the slot.
struct OperationRules {
    Operation operation;
    std::string_view name;
    Slots slots;
    // Only reads the state; slot is 0 when slots is None, and such rows ignore it.
    bool (*offered)(const GameState& s, int16_t slot);
    void (*run)(Game& g, int16_t slot);
};

// Rows in the order of Operation; the static_assert below holds them to it.
constexpr std::array<OperationRules, OperationCount> kOperations = {{
    {Operation::SelectSlot, "SelectSlot", Slots::Hand,
     [](const GameState& s, int16_t k) { return HandSlots(s, k) != 0; },
     [](Game& g, int16_t k) { SelectSlot(g, k); }},
    {Operation::TakeCard, "TakeCard", Slots::None, [](const GameState&, int16_t) { return true; },
     [](Game& g, int16_t) { TakeCard(g); }},
    {Operation::DiscardHand, "DiscardHand", Slots::None,
     [](const GameState& s, int16_t) { return MayDiscardHand(s); },
     [](Game& g, int16_t) { DiscardHand(g); }},
    {Operation::DiscardHandAndLine, "DiscardHandAndLine", Slots::None,
     [](const GameState& s, int16_t) { return MayDiscardHand(s); },
     [](Game& g, int16_t) { DiscardHandAndLine(g); }},
    {Operation::PlaySelected, "PlaySelected", Slots::None,
     [](const GameState& s, int16_t) { return MayDiscardSelected(s); },
     [](Game& g, int16_t) { PlaySelected(g); }},
    {Operation::DiscardSelected, "DiscardSelected", Slots::None,
     [](const GameState& s, int16_t) { return MayDiscardSelected(s); },
     [](Game& g, int16_t) { DiscardSelected(g); }},
    {Operation::UseNinja, "UseNinja", Slots::None,
     [](const GameState& s, int16_t) { return MayOpenLookAhead(s) || s.Turn == LookAhead; },
     [](Game& g, int16_t) { UseNinja(g); }},
    {Operation::ResolveEvent, "ResolveEvent", Slots::None,
     [](const GameState& s, int16_t) { return MayResolveEvent(s); },
     [](Game& g, int16_t) { ResolveEvent(g); }},
    {Operation::DiscardFive, "DiscardFive", Slots::None,
     [](const GameState& s, int16_t) { return MayDiscardFive(s); },
     [](Game& g, int16_t) { DiscardFive(g); }},
    {Operation::PickLookAhead, "PickLookAhead", Slots::LookAhead,
     [](const GameState& s, int16_t i) { return MayPickLookAhead(s, i); },
     [](Game& g, int16_t i) { PickLookAhead(g, i); }},
}};

// The array's size is fixed by OperationCount, so a surplus row does not compile. A forgotten row
// leaves a zeroed entry at the end, whose operation is 0 (SelectSlot) at index 9, and that
// mismatch makes this return false.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < kOperations.size(); ++i) {
        if (static_cast<std::size_t>(kOperations[i].operation) != i) return false;
    }
    return true;
}
static_assert(InOrder(), "one row of kOperations for every Operation, in its order");

// Indexes straight by the enum value, which InOrder makes valid. There is no range check: the
// operation must be a real one, not Operation::Count.
const OperationRules& RulesOf(Operation operation) {
    return kOperations[static_cast<std::size_t>(operation)];
}

int16_t SlotCount(Slots slots) {
    switch (slots) {
        case Slots::Hand:
            return HandSize;
        case Slots::LookAhead:
            return LookSize;
        case Slots::None:
            break;
    }
    return 0;
}

}  // namespace

std::string_view OperationName(Operation operation) { return RulesOf(operation).name; }

bool TakesSlot(Operation operation) { return RulesOf(operation).slots != Slots::None; }

// An action {SelectSlot, 3} becomes "SelectSlot(3)"; for an operation without slots the slot is
// left out, whatever its value.
std::string Describe(Action action) {
    std::string text(OperationName(action.operation));
    if (TakesSlot(action.operation)) text += "(" + std::to_string(action.slot) + ")";
    return text;
}

// Walks the table row by row, so the list comes out in the order of Operation, with the slots of
// one operation ascending.
ActionList OfferedActions(const GameState& s) {
    ActionList list;
    const auto offer = [&](Operation operation, int16_t slot) {
        list.items[static_cast<std::size_t>(list.size++)] = {operation, slot};
    };
    for (const OperationRules& rules : kOperations) {
        if (rules.slots == Slots::None) {
            if (rules.offered(s, 0)) offer(rules.operation, 0);
            continue;
        }
        // Slots count from 1, since 0 stands for no slot in an Action.
        for (int16_t slot = 1; slot <= SlotCount(rules.slots); ++slot) {
            if (rules.offered(s, slot)) offer(rules.operation, slot);
        }
    }
    return list;
}

// Runs the row without asking its offered rule first, so an action that was not offered still
// reaches the operation. What the operation throws passes through to the caller.
void Perform(Game& g, Action action) {
    RulesOf(action.operation).run(g, action.slot);
#ifndef NDEBUG
    // A move that the end of the game cut short has thrown past this: its state is not checked.
    if (std::string fault = CheckConsistency(g.State); !fault.empty()) {
        throw InconsistentState{std::move(fault)};
    }
#endif
}

}  // namespace taviro

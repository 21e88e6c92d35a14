// The player's decisions as sequences of the table's clicks.
#include "moves.h"

#include "card_rules.h"

#include <string>

namespace taviro::sim {
namespace {

// The rules are asked of the engine about the selected card; this is the state as it would be
// with slot k selected.
GameState WithSelection(const GameState& s, int16_t k) {
    // Each call copies the whole state, so a caller with several questions about one slot keeps
    // the result, as LegalMoves does for a card's play, discard and look-ahead.
    GameState t = s;
    t.SelectedSlot = k;
    return t;
}

bool WouldBlock(const GameState& s, int16_t k) { return BlocksPendingEvent(WithSelection(s, k)); }

// A selectable hand slot whose card does not block the pending event, or 0.
int16_t NonBlockingSlot(const GameState& s) {
    // LegalMoves offers Strike on this answer, and Apply and FirstClick move the selection by it,
    // so all three agree on the slot. The selectability test comes first and spares the state copy
    // inside WouldBlock.
    for (int16_t k = 1; k <= HandSize; ++k) {
        if (MaySelect(s, k) && !WouldBlock(s, k)) return k;
    }
    return 0;
}

// True when an earlier slot holds the same card in all but its place.
bool SameAsEarlierSlot(const GameState& s, int16_t k) {
    const RowCards hand = HandCards(s);
    const Card& card = s.Cards[hand.Slot(k)];
    for (int16_t j = 1; j < k; ++j) {
        if (s.Cards[hand.Slot(j)] == card) return true;
    }
    return false;
}

std::string Name(const GameState& s, CardId card) {
    return std::string(KindNames[KindOf(s, card)]);
}

// "карту 2 (Лидер)"; `noun` gives the case the verb before it asks for.
std::string HandCard(const GameState& s, int16_t k, const char* noun = "карту") {
    // The inner parentheses make a std::string first; adding the literal to `noun` directly would
    // add two pointers and not compile.
    return noun + (" " + std::to_string(k)) + " (" + Name(s, HandSlots(s, k)) + ")";
}

std::string RowCard(const GameState& s, int16_t i) {
    // LookSlots gives a position in the deck, not a card, so DeckOrder has to translate it. The
    // row slot must be filled.
    return "карту " + std::to_string(i) + " (" + Name(s, s.DeckOrder[LookSlots(s, i)]) + ")";
}

}  // namespace

bool CanPlaySlot(const GameState& s, int16_t k) {
    return MaySelect(s, k) && MayPlaySelected(WithSelection(s, k));
}

std::vector<Move> LegalMoves(const GameState& s) {
    std::vector<Move> moves;
    switch (s.Turn) {
        case DrawPending:
            moves.push_back({MoveKind::Take});
            break;
        case PlayPending:
            for (int16_t k = 1; k <= HandSize; ++k) {
                // Unselectable slots are dropped before SameAsEarlierSlot looks up their card. One
                // remaining card can give up to three moves, each checked on the same selected
                // copy.
                if (!MaySelect(s, k) || SameAsEarlierSlot(s, k)) continue;
                const GameState selected = WithSelection(s, k);
                if (MayPlaySelected(selected)) moves.push_back({MoveKind::Play, k});
                if (MayDiscardSelected(selected)) moves.push_back({MoveKind::Discard, k});
                if (MayOpenLookAhead(selected)) moves.push_back({MoveKind::OpenLookAhead, k});
            }
            // PlayTop is the next free place in the line, counted from 1, so a value above 1 means
            // at least one card lies there.
            if (MayDiscardHand(s)) {
                moves.push_back({MoveKind::DiscardHand});
                // With an empty line the two whole-hand discards are the same move.
                if (s.PlayTop > 1) moves.push_back({MoveKind::DiscardHandAndLine});
            }
            break;
        case EventPending:
            // An event that may not be resolved yet leaves the list empty, so callers must cope
            // with no moves.
            if (!MayResolveEvent(s)) break;
            // A strike needs a selection that does not block. If slot 3 is selected and blocks,
            // Strike is listed only when some other selectable slot does not block; when every
            // selectable card blocks, it is left out.
            if (!BlocksPendingEvent(s) || NonBlockingSlot(s) != 0) {
                moves.push_back({MoveKind::Strike});
            }
            for (int16_t k = 1; k <= HandSize; ++k) {
                if (MaySelect(s, k) && WouldBlock(s, k) && !SameAsEarlierSlot(s, k)) {
                    moves.push_back({MoveKind::Block, k});
                }
            }
            if (MayDiscardFive(s)) moves.push_back({MoveKind::DiscardFive});
            break;
        case LookAhead: {
            // A picked card can only be thrown away or exchanged: any click on the row acts on it.
            const int16_t picked = s.LookPick;
            // TESTninjacard decides how the row can end: closing is listed when it is false,
            // discards from the row when it is true, never both. Exchanges are listed either way.
            if (!TESTninjacard(s)) moves.push_back({MoveKind::CloseLookAhead});
            for (int16_t i = 1; i <= LookSize; ++i) {
                if (!MayPickLookAhead(s, i)) continue;
                if (TESTninjacard(s) && (picked == 0 || picked == i) &&
                    MayDiscardFromLookAhead(s, i)) {
                    moves.push_back({MoveKind::DiscardFromRow, i});
                }
                // Starting j above i visits each pair once. A card already picked must land in
                // `slot`, because Apply then skips the first click and clicks only `other`. With
                // row slot 3 picked and all four available, the pairs become {3,1}, {3,2} and
                // {3,4}; with nothing picked there are six.
                for (int16_t j = static_cast<int16_t>(i + 1); j <= LookSize; ++j) {
                    if (!MayPickLookAhead(s, j)) continue;
                    if (picked == 0 || picked == i) {
                        moves.push_back({MoveKind::SwapInRow, i, j});
                    } else if (picked == j) {
                        moves.push_back({MoveKind::SwapInRow, j, i});
                    }
                }
            }
            break;
        }
    }
    return moves;
}

namespace {

// A move's clicks from a state: the one that prepares it (selecting its hand card, picking its
// row card), unless the state has made that choice already, then the one that makes it.
struct MoveClicks {
    bool prepared = true;
    Action prepare{};
    Action make{};
};

MoveClicks ClicksOf(const GameState& s, Move move) {
    const auto withSlot = [&](Operation make) {
        if (s.SelectedSlot == move.slot) return MoveClicks{true, {}, {make, 0}};
        return MoveClicks{false, {Operation::SelectSlot, move.slot}, {make, 0}};
    };
    const auto withPick = [&](Action make) {
        if (s.LookPick != 0) return MoveClicks{true, {}, make};
        return MoveClicks{false, {Operation::PickLookAhead, move.slot}, make};
    };
    switch (move.kind) {
        case MoveKind::Take:
            return {true, {}, {Operation::TakeCard, 0}};
        case MoveKind::Play:
            return withSlot(Operation::PlaySelected);
        case MoveKind::Discard:
            return withSlot(Operation::DiscardSelected);
        case MoveKind::DiscardHand:
            return {true, {}, {Operation::DiscardHand, 0}};
        case MoveKind::DiscardHandAndLine:
            return {true, {}, {Operation::DiscardHandAndLine, 0}};
        case MoveKind::OpenLookAhead:
            return withSlot(Operation::UseNinja);
        case MoveKind::Strike:
            // A selected card that would block the event gives way to one that does not.
            if (!BlocksPendingEvent(s)) return {true, {}, {Operation::ResolveEvent, 0}};
            return {
                false, {Operation::SelectSlot, NonBlockingSlot(s)}, {Operation::ResolveEvent, 0}};
        case MoveKind::Block:
            return withSlot(Operation::ResolveEvent);
        case MoveKind::DiscardFive:
            return {true, {}, {Operation::DiscardFive, 0}};
        case MoveKind::DiscardFromRow:
            return withPick({Operation::UseNinja, 0});
        case MoveKind::SwapInRow:
            return withPick({Operation::PickLookAhead, move.other});
        case MoveKind::CloseLookAhead:
            return {true, {}, {Operation::UseNinja, 0}};
    }
    return {true, {}, {Operation::TakeCard, 0}};
}

}  // namespace

void Apply(Game& g, Move move) {
    const MoveClicks clicks = ClicksOf(g.State, move);
    if (!clicks.prepared) Perform(g, clicks.prepare);
    Perform(g, clicks.make);
}

Action FirstClick(const GameState& s, Move move) {
    const MoveClicks clicks = ClicksOf(s, move);
    return clicks.prepared ? clicks.make : clicks.prepare;
}

std::string DescribeMove(const GameState& s, Move move) {
    // Card names are read from the slots as they are now, so the text must be made before the move
    // is applied.
    switch (move.kind) {
        case MoveKind::Take:
            return "взять карту";
        case MoveKind::Play:
            return "сыграть " + HandCard(s, move.slot);
        case MoveKind::Discard:
            return "сбросить " + HandCard(s, move.slot);
        case MoveKind::DiscardHand:
            return "сброс руки";
        case MoveKind::DiscardHandAndLine:
            return "сброс руки и линии";
        case MoveKind::OpenLookAhead:
            return "открыть колоду " + HandCard(s, move.slot, "картой");
        case MoveKind::Strike:
            return "пропустить событие";
        case MoveKind::Block:
            return "защититься " + HandCard(s, move.slot, "картой");
        case MoveKind::DiscardFive:
            return "сброс 5";
        case MoveKind::DiscardFromRow:
            return "сбросить из ряда " + RowCard(s, move.slot);
        case MoveKind::SwapInRow:
            return "поменять в ряду карты " + std::to_string(move.slot) + " и " +
                   std::to_string(move.other);
        case MoveKind::CloseLookAhead:
            return "закрыть ряд";
    }
    return {};
}

}  // namespace taviro::sim

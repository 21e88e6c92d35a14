// The Ninja look-ahead: view the next four cards, reorder them, throw one of them away.
#include "card_rules.h"
#include "game.h"

#include <utility>

namespace taviro {

bool TESTninjacard(const GameState& s) {
    bool found = false;
    // Only slots that hold a card count; past the deck's end there is nothing to look at.
    for (int16_t i = 1; i <= LookSize; ++i) {
        if (MayDiscardFromLookAhead(s, i)) found = true;
    }
    return found;
}

void UseNinja(Game& g) {
    GameState& s = g.State;
    if (s.Turn != LookAhead) {
        s.Turn = LookAhead;
        g.Host.SetNinjaCaption("Х");
        g.Host.Redraw();
        return;
    }
    if (!TESTninjacard(s)) {
        // Nothing in the row may be thrown away: the look-ahead ends with the hand card alone.
        g.Host.HideLookAhead();
        DiscardSelected(g);
        s.LookPick = 0;
        g.Host.SetNinjaCaption("4");
        return;
    }
    if (s.LookPick == 0) {
        g.Host.Log("Выделите карту для сброса");
        return;
    }
    const CardId picked = s.DeckOrder[LookSlots(s, s.LookPick)];
    if (!MayDiscardFromLookAhead(s, s.LookPick)) {
        g.Host.Log("Выделите карту тавиро");
        return;
    }
    g.Host.HideLookAhead();
    // The discarded card keeps its deck position; draws and later rows pass over it.
    s.Place[picked] = Removed;
    g.Host.Log("Сброс " + KindName(s, picked));
    DiscardSelected(g);
    s.LookPick = 0;
    g.Host.SetNinjaCaption("4");
}

void PickLookAhead(Game& g, int16_t slot) {
    GameState& s = g.State;
    // Only a slot that holds a card can be clicked; anything else would index past the deck.
    if (LookSlots(s, slot) == 0) return;
    if (s.LookPick == 0) {
        s.LookPick = slot;
        g.Host.ShiftLookAheadCard(slot);
        return;
    }
    if (s.LookPick == slot) {
        UseNinja(g);
        return;
    }
    // The two cards shown change places; a Removed card between them stays where it lies.
    std::swap(s.DeckOrder[LookSlots(s, s.LookPick)], s.DeckOrder[LookSlots(s, slot)]);
    g.Host.Redraw();
    s.LookPick = 0;
}

}  // namespace taviro

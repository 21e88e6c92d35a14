// Throwing cards away: the selected card, the whole hand, or the hand and the play line.
#include "card_rules.h"
#include "game.h"

namespace taviro {

void DiscardSelected(Game& g) {
    GameState& s = g.State;
    // A selection beyond the hand names no card, so it discards nothing.
    const CardId card = HandSlots(s, s.SelectedSlot);
    if (card == 0) return;
    s.Place[card] = Removed;
    g.Host.Log("Сброс " + KindName(s, card));
    s.SelectedSlot = 0;
    s.Turn = DrawPending;
    TakeCard(g);
    g.Host.Redraw();
}

void DiscardHand(Game& g) {
    GameState& s = g.State;
    WalkHand(s, [&](CardId card) {
        s.Place[card] = Removed;
        g.Host.Log("Сброс " + KindName(s, card));
        return true;
    });
    s.Turn = PlayPending;
    for (int i = 0; i < HandSize && s.Turn != EventPending; ++i) DialCard(g);
    g.Host.Redraw();
}

void DiscardHandAndLine(Game& g) {
    DiscardHand(g);
    ClearPlay(g.State);
    g.Host.Redraw();
}

}  // namespace taviro

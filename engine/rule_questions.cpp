// What the rules allow in a state, asked by the procedures, the window and the tests alike.
#include "card_rules.h"
#include "game.h"

namespace taviro {

CardId SelectedCard(const GameState& s) { return HandSlots(s, s.SelectedSlot); }

CardId PendingEvent(const GameState& s) {
    return s.Turn == EventPending && s.DrawPos >= 1 ? s.DeckOrder[s.DrawPos] : CardId{0};
}

bool MaySelect(const GameState& s, int16_t k) {
    const CardId card = HandSlots(s, k);
    return card != 0 && IsPlayable(KindOf(s, card));
}

PlayRefused WhyPlayRefused(const GameState& s) {
    if (s.Turn != PlayPending) return PlayRefused::NotPlayTurn;
    if (s.PlayTop > LineSize) return PlayRefused::LineFull;
    const CardId card = SelectedCard(s);
    if (card == 0 || !IsPlayable(KindOf(s, card)) || s.Place[card] != InHand)
        return PlayRefused::NoPlayableSelection;
    // No kind may follow itself, whatever the clans.
    if (s.PlayTop > 1 && KindOf(s, card) == KindOf(s, s.PlayLine[s.PlayTop - 1]))
        return PlayRefused::FollowsItsKind;
    return PlayRefused::None;
}

bool MayPlaySelected(const GameState& s) { return WhyPlayRefused(s) == PlayRefused::None; }

bool MayTakeCard(const GameState& s) { return s.Turn == DrawPending; }

bool MayDiscardSelected(const GameState& s) {
    return s.Turn == PlayPending && SelectedCard(s) != 0;
}

bool MayDiscardHand(const GameState& s) { return s.Turn == PlayPending; }

bool MayOpenLookAhead(const GameState& s) {
    const CardId card = SelectedCard(s);
    return s.Turn == PlayPending && card != 0 && RulesOf(KindOf(s, card)).OpensLookAhead;
}

bool MayResolveEvent(const GameState& s) { return PendingEvent(s) != 0; }

bool MayDiscardFive(const GameState& s) {
    const CardId event = PendingEvent(s);
    return event != 0 && RulesOf(KindOf(s, event)).DiscardFive;
}

bool BlocksPendingEvent(const GameState& s) {
    const CardId event = PendingEvent(s);
    // A selection beyond the hand is no selection: nothing to look at, nothing blocks.
    const CardId selected = SelectedCard(s);
    return event != 0 && selected != 0 &&
           RulesOf(KindOf(s, event)).BlockedBy.Contains(KindOf(s, selected));
}

bool StandsAgainstPendingEvent(const GameState& s) {
    const CardId selected = SelectedCard(s);
    return PendingEvent(s) != 0 && selected != 0 &&
           RulesOf(KindOf(s, selected)).StandsAgainstEvents;
}

bool MayPickLookAhead(const GameState& s, int16_t i) {
    return s.Turn == LookAhead && LookSlots(s, i) != 0;
}

bool MayDiscardFromLookAhead(const GameState& s, int16_t i) {
    // Past the deck's end a slot holds no card, and there is nothing to throw away.
    const int16_t position = LookSlots(s, i);
    return position != 0 && RulesOf(KindOf(s, s.DeckOrder[position])).LookAheadDiscard;
}

}  // namespace taviro

// The greedy player: one decision at a time, from what the table shows, without rollouts.
#include "card_rules.h"
#include "policy.h"

#include <array>

namespace taviro::sim {
namespace {

// Captures still worth making: a clan that has lost every goal gives nothing more.
bool ClanOpen(const GameState& s, int16_t clan) {
    return clan >= 1 && clan <= ClanCount && s.ClanGoals[clan] > 0;
}

// The decisions take the hand once (HandCards) and ask about its slots from that: HandSlots would
// walk the taken deck for every slot it is asked about, many times per decision.

// Clan cards in the hand per clan (Ninjas left out: they add nothing to a run in progress).
std::array<int, ClanCount + 1> ClanSupport(const GameState& s, const RowCards& hand) {
    std::array<int, ClanCount + 1> count{};
    for (int16_t k = 1; k <= HandSize; ++k) {
        const CardId card = hand.Slot(k);
        if (card == 0) continue;
        const Card& c = s.Cards[card];
        if (c.Clan >= 1 && c.Clan <= ClanCount && c.Kind != Ninja) ++count[c.Clan];
    }
    return count;
}

// How much a card is worth keeping in the hand: its use in runs and as a blocker of events.
int KeepValue(const GameState& s, CardId card, const std::array<int, ClanCount + 1>& support) {
    const Card& c = s.Cards[card];
    if (c.Kind == Envoy) return -100;
    if (IsEvent(c.Kind)) return 0;
    int value = 0;
    if (c.Kind == Fleet) {
        value = 40;
    } else if (ClanOpen(s, c.Clan)) {
        value = 10 + 4 * (support[c.Clan] - (c.Kind == Ninja ? 0 : 1));
        if (c.Kind == Ninja) value /= 2;
    } else {
        value = -30;
    }
    if (c.Kind == Samurai) value += 25;
    if (c.Kind == Leader) value += 15;
    return value;
}

// Cards still to play before the line captures a goal that counts, if the coming cards fit:
// tried with stand-in cards of each open clan in the unused entry 0 of the copy's catalogue.
int CardsToCapture(GameState& t) {
    int best = 99;
    const int16_t top = t.PlayTop;
    const std::array<int16_t, 3> kinds = {Soldier, Cavalry, Leader};
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        if (!ClanOpen(t, clan)) continue;
        t.Cards[0] = Card{clan, kinds[0]};
        for (int n = 1; n <= 3 && t.PlayTop <= LineSize; ++n) {
            t.PlayLine[t.PlayTop++] = 0;
            const int16_t captured = TestScore(t);
            if (captured != 0) {
                if (ClanOpen(t, captured) && n < best) best = n;
                break;
            }
        }
        t.PlayTop = top;
    }
    return best;
}

// Plays are scored from the line they leave: a capture first, then a capture the hand can make
// next, then progress towards one. `neededNow` is CardsToCapture of the line as it stands, the
// same for every card of the decision.
int PlayValue(const GameState& s, const RowCards& hand, int16_t k,
              const std::array<int, ClanCount + 1>& support, int neededNow) {
    const CardId card = hand.Slot(k);
    GameState t = s;
    t.PlayLine[t.PlayTop++] = card;
    const int16_t captured = TestScore(t);
    if (captured != 0) return ClanOpen(s, captured) ? 1000 : -20;
    if (t.PlayTop > LineSize) return -500;  // a full line with no capture blocks every play

    int ready = 0;  // hand cards that would capture right after this one
    for (int16_t j = 1; j <= HandSize; ++j) {
        const CardId next = hand.Slot(j);
        if (j == k || next == 0 || !IsPlayable(KindOf(s, next))) continue;
        if (KindOf(s, next) == KindOf(s, card)) continue;
        t.PlayLine[t.PlayTop++] = next;
        const int16_t clan = TestScore(t);
        --t.PlayTop;
        if (clan != 0 && ClanOpen(s, clan)) ++ready;
    }
    const int keep = KeepValue(s, card, support);
    if (ready > 0) return 300 + 10 * ready - keep / 2;

    const int neededAfter = CardsToCapture(t);
    if (neededAfter >= 99) return -200;
    const int progress = neededAfter < neededNow ? 100 : 0;
    const int16_t clan = s.Cards[card].Clan;
    const int backing = ClanOpen(s, clan) ? 15 * (support[clan] - 1) : 0;
    return progress + backing + (neededAfter == 1 ? 60 : 0) - keep / 2;
}

// The first hand slot holding a card of `kind` that would block the pending event, or 0.
int16_t FirstBlockerOfKind(const GameState& s, const RowCards& hand, int16_t kind) {
    GameState t = s;
    for (int16_t k = 1; k <= HandSize; ++k) {
        const CardId card = hand.Slot(k);
        if (card == 0 || KindOf(s, card) != kind) continue;
        t.SelectedSlot = k;
        if (BlocksPendingEvent(t)) return k;
    }
    return 0;
}

bool HoldsKind(const GameState& s, const RowCards& hand, int16_t kind) {
    for (int16_t k = 1; k <= HandSize; ++k) {
        const CardId card = hand.Slot(k);
        if (card != 0 && KindOf(s, card) == kind) return true;
    }
    return false;
}

bool CanStrike(const GameState& s) {
    for (const Move& m : LegalMoves(s)) {
        if (m.kind == MoveKind::Strike) return true;
    }
    return false;
}

Move EventMove(const GameState& s) {
    const CardId event = s.DeckOrder[s.DrawPos];
    const int16_t eventKind = KindOf(s, event);
    // A Samurai costs less to give up than a Leader, which also builds runs.
    const RowCards hand = HandCards(s);
    const int16_t samurai = FirstBlockerOfKind(s, hand, Samurai);
    const int16_t leader = FirstBlockerOfKind(s, hand, Leader);
    const auto support = ClanSupport(s, hand);
    int handValue = 0;  // the hand without the event
    for (int16_t k = 1; k <= HandSize; ++k) {
        const CardId card = hand.Slot(k);
        if (card != 0 && card != event) handValue += KeepValue(s, card, support);
    }

    bool worthBlocking = false;
    switch (eventKind) {
        case Raid:
            worthBlocking = samurai != 0 || handValue >= 40;
            break;
        case Ronin:
            for (int16_t clan = 1; clan <= ClanCount; ++clan) {
                if (s.ClanGoals[clan] > 0 && s.ClanGoals[clan] < 3) worthBlocking = true;
            }
            break;
        case Assassin: {
            GameState t = s;
            worthBlocking = HoldsKind(s, hand, Leader) || (s.PlayTop > 2 && CardsToCapture(t) <= 2);
            break;
        }
        default:
            break;
    }
    if (worthBlocking && samurai != 0) return {MoveKind::Block, samurai};
    if (worthBlocking && leader != 0) return {MoveKind::Block, leader};
    if (MayDiscardFive(s) && handValue >= 40) return {MoveKind::DiscardFive};
    if (CanStrike(s)) return {MoveKind::Strike};
    return {MoveKind::Block, s.SelectedSlot};  // only blockers can be selected
}

Move LookAheadMove(const GameState& s) {
    if (!TESTninjacard(s)) return {MoveKind::CloseLookAhead};
    const auto support = ClanSupport(s, HandCards(s));
    int16_t worst = 0;
    int worstValue = 0;
    for (int16_t i = 1; i <= LookSize; ++i) {
        const int16_t position = LookSlots(s, i);
        if (position == 0) continue;
        const CardId card = s.DeckOrder[position];
        if (!MayDiscardFromLookAhead(s, i)) continue;
        const int value = KeepValue(s, card, support);
        if (worst == 0 || value < worstValue) {
            worst = i;
            worstValue = value;
        }
    }
    if (s.LookPick == 0 || s.LookPick == worst) return {MoveKind::DiscardFromRow, worst};
    return {MoveKind::SwapInRow, s.LookPick, worst};
}

Move PlayMove(const GameState& s) {
    if (s.PlayTop > LineSize) return {MoveKind::DiscardHandAndLine};
    const RowCards hand = HandCards(s);
    const auto support = ClanSupport(s, hand);
    const int16_t lastKind = s.PlayTop > 1 ? KindOf(s, s.PlayLine[s.PlayTop - 1]) : int16_t{0};
    GameState t = s;
    const int neededNow = CardsToCapture(t);
    int16_t best = 0;
    int bestValue = 0;
    int16_t worst = 0;
    int worstValue = 0;
    int envoys = 0;
    for (int16_t k = 1; k <= HandSize; ++k) {
        const CardId card = hand.Slot(k);
        if (card == 0) continue;
        if (KindOf(s, card) == Envoy) ++envoys;
        // What MaySelect asks, for the card already found: HandSlots would walk the deck again.
        if (!IsPlayable(KindOf(s, card))) continue;
        const int keep = KeepValue(s, card, support);
        if (worst == 0 || keep < worstValue) {
            worst = k;
            worstValue = keep;
        }
        if (KindOf(s, card) == lastKind) continue;  // no kind may follow itself
        const int value = PlayValue(s, hand, k, support, neededNow);
        if (best == 0 || value > bestValue) {
            best = k;
            bestValue = value;
        }
    }
    const bool lineDead = s.PlayTop > 1 && neededNow >= 99;

    if (best != 0 && bestValue >= 300) return {MoveKind::Play, best};
    if (lineDead) return {MoveKind::DiscardHandAndLine};
    if (envoys >= 3 || worst == 0) return {MoveKind::DiscardHand};
    if (best != 0 && bestValue >= 60) return {MoveKind::Play, best};
    if (worstValue < 20) return {MoveKind::Discard, worst};
    if (best != 0 && bestValue > -100) return {MoveKind::Play, best};
    return {MoveKind::Discard, worst};
}

}  // namespace

Move GreedyMove(const GameState& s) {
    switch (s.Turn) {
        case PlayPending:
            return PlayMove(s);
        case EventPending:
            return EventMove(s);
        case LookAhead:
            return LookAheadMove(s);
        case DrawPending:
            break;
    }
    return {MoveKind::Take};
}

}  // namespace taviro::sim

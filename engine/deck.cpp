// The deck: slot rules, the shuffle, dealing and drawing.
#include "card_rules.h"
#include "game.h"

#include <array>
#include <utility>

namespace taviro {

RowCards HandCards(const GameState& s) {
    RowCards hand;
    WalkHand(s, [&hand](CardId card) {
        hand.cards[static_cast<std::size_t>(hand.size++)] = card;
        return hand.size < HandSize;
    });
    return hand;
}

RowCards LineCards(const GameState& s) {
    RowCards line;
    for (int16_t i = 1; i < s.PlayTop && line.size < LineSize; ++i) {
        const CardId card = s.PlayLine[i];
        if (s.Place[card] == InPlay) line.cards[static_cast<std::size_t>(line.size++)] = card;
    }
    return line;
}

CardId HandSlots(const GameState& s, int16_t k) {
    if (k < 1 || k > HandSize) return 0;
    CardId found = 0;
    int16_t seen = 0;
    WalkHand(s, [&](CardId card) {
        if (++seen < k) return true;
        found = card;
        return false;
    });
    return found;
}

int16_t LookSlots(const GameState& s, int16_t i) {
    if (i < 1 || i > LookSize) return 0;
    // The row is the next cards still in the deck: a card thrown away from an earlier row keeps
    // its position, but it is no longer one of the cards to come, so it is passed over here as a
    // draw passes over it.
    int16_t seen = 0;
    for (int position = s.DrawPos + 1; position <= s.CardTotal; ++position) {
        if (s.Place[s.DeckOrder[position]] == Removed) continue;
        if (++seen == i) return static_cast<int16_t>(position);
    }
    return 0;
}

int16_t CardsLeft(const GameState& s) {
    int16_t left = 0;
    for (int position = s.DrawPos + 1; position <= s.CardTotal; ++position) {
        if (s.Place[s.DeckOrder[position]] != Removed) ++left;
    }
    return left;
}

int16_t CalcCard(const GameState& s) {
    int16_t count = 0;
    WalkHand(s, [&count](CardId) {
        ++count;
        return true;
    });
    return count;
}

namespace {

// The offset into the n undealt positions that the number u picks: floor(n * u). Clamped rather
// than trusting the product: u close to 1 can round n * u up to n, and a faulty source may give
// 1.0, a negative number or NaN; each of those stays in the undealt part. Written without
// branches (NaN fails the first comparison) so that the shuffle's loop over it vectorises.
inline int OffsetFor(int undealt, double u) {
    double scaled = undealt * u;
    scaled = scaled > 0.0 ? scaled : 0.0;
    const double last = undealt - 1.0;
    scaled = scaled < last ? scaled : last;
    return static_cast<int>(scaled);  // truncation is floor here: scaled is in [0, n - 1]
}

}  // namespace

int16_t RndX(Game& g) {
    const GameState& s = g.State;
    if (s.DrawPos == 100) return 100;
    const int offset = OffsetFor(s.CardTotal - s.DrawPos, g.Random.Next());
    return static_cast<int16_t>(s.DrawPos + 1 + offset);
}

void Redial(Game& g) {
    GameState& s = g.State;
    // 5000 exchanges of two RndX positions, drawn in that order. The numbers come in batches and
    // the positions are worked out a batch at a time, which makes the shuffle several times
    // faster than 10,000 calls of RndX. At position 100 RndX uses no number and every exchange
    // is 100 with itself.
    if (s.DrawPos == 100 || g.Random.SkipsReshuffle()) return;
    const int first = s.DrawPos + 1;
    const int undealt = s.CardTotal - s.DrawPos;
    CardId* order = s.DeckOrder.data();
    constexpr int kExchanges = 5000;
    constexpr int kBatch = 500;  // numbers per batch, two per exchange
    std::array<double, kBatch> numbers;
    std::array<int, kBatch> positions;
    for (int done = 0; done < 2 * kExchanges; done += kBatch) {
        g.Random.Fill(numbers);
        for (int i = 0; i < kBatch; ++i) positions[i] = first + OffsetFor(undealt, numbers[i]);
        for (int i = 0; i < kBatch; i += 2) std::swap(order[positions[i]], order[positions[i + 1]]);
    }
}

namespace {

// Moves DrawPos to the next card that is not Removed and returns it; ends the game when none is
// left. DrawPos then stays on the last position rather than one past it, so that whatever reads
// the state after the end still indexes inside the deck.
CardId TakeNextPosition(Game& g) {
    GameState& s = g.State;
    for (;;) {
        if (s.DrawPos >= s.CardTotal) EndGame(g);
        ++s.DrawPos;
        const CardId card = s.DeckOrder[s.DrawPos];
        if (s.Place[card] != Removed) return card;
    }
}

}  // namespace

void DrawCard(Game& g) {
    GameState& s = g.State;
    const CardId card = TakeNextPosition(g);
    s.Place[card] = InHand;
    if (IsEvent(KindOf(s, card))) {
        s.Turn = EventPending;
        return;
    }
    if (CalcCard(s) >= HandSize) s.Turn = PlayPending;
    s.ReshuffleCount = 0;
}

void DialCard(Game& g) {
    GameState& s = g.State;
    for (;;) {
        const CardId card = TakeNextPosition(g);
        if (!IsEvent(KindOf(s, card))) {
            s.ReshuffleCount = 0;
            s.Place[card] = InHand;
            if (CalcCard(s) >= HandSize) s.Turn = PlayPending;
            return;
        }
        // An event never enters the hand during a deal: it goes back among the undealt cards.
        g.Host.Log("Перетасовка" + NumberText(s.ReshuffleCount) + ":" + KindName(s, card));
        ++s.ReshuffleCount;
        const int16_t x = RndX(g);
        std::swap(s.DeckOrder[x], s.DeckOrder[s.DrawPos]);
        if (s.ReshuffleCount > 49) {
            // Too many events in a row: take whatever comes next, event or not.
            DrawCard(g);
            return;
        }
        Redial(g);
        --s.DrawPos;  // the restart takes the card the exchange brought to DrawPos
    }
}

}  // namespace taviro

// The deck: slot rules, the shuffle, dealing and drawing.
#include "card_rules.h"
#include "game.h"

#include <array>
#include <utility>

namespace taviro {

CardId HandSlots(const GameState& s, int16_t k) {
    if (k < 1 || k > HandSize) return 0;
    int16_t seen = 0;
    for (int16_t p = 1; p <= s.DrawPos; ++p) {
        const CardId card = s.DeckOrder[p];
        if (s.Place[card] == InHand && ++seen == k) return card;
    }
    return 0;
}

int16_t LookSlots(const GameState& s, int16_t i) {
    if (i < 1 || i > LookSize) return 0;
    const int position = s.DrawPos + i;
    return position <= s.CardTotal ? static_cast<int16_t>(position) : int16_t{0};
}

int16_t CalcCard(const GameState& s) {
    int16_t count = 0;
    for (int16_t p = 1; p <= s.DrawPos; ++p) {
        if (s.Place[s.DeckOrder[p]] == InHand) ++count;
    }
    return count;
}

namespace {

// The undealt position that the number u picks: DrawPos + 1 + floor(n * u) for the n undealt
// positions. Clamped rather than trusting the product: u close to 1 can round n * u up to n, and
// a faulty source may give 1.0, a negative number or NaN; each of those stays in the undealt part.
inline int PositionFor(int drawPos, int undealt, double u) {
    const double scaled = undealt * u;
    int offset = 0;
    if (scaled >= undealt) {
        offset = undealt - 1;
    } else if (scaled > 0) {
        offset = static_cast<int>(scaled);  // floor, since scaled is positive
    }
    return drawPos + 1 + offset;
}

}  // namespace

int16_t RndX(Game& g) {
    const GameState& s = g.State;
    if (s.DrawPos == 100) return 100;
    return static_cast<int16_t>(PositionFor(s.DrawPos, s.CardTotal - s.DrawPos, g.Random.Next()));
}

void Redial(Game& g) {
    GameState& s = g.State;
    // 5000 exchanges of two RndX positions, drawn in that order. The numbers come in batches and
    // the bounds are read once, which makes the shuffle several times faster than 10,000 calls.
    // At position 100 RndX uses no number and every exchange is 100 with itself.
    if (s.DrawPos == 100) return;
    const int drawPos = s.DrawPos;
    const int undealt = s.CardTotal - s.DrawPos;
    CardId* order = s.DeckOrder.data();
    constexpr int kExchanges = 5000;
    constexpr int kBatchExchanges = 250;
    std::array<double, 2 * kBatchExchanges> numbers;
    for (int done = 0; done < kExchanges; done += kBatchExchanges) {
        g.Random.Fill(numbers);
        for (int i = 0; i < 2 * kBatchExchanges; i += 2) {
            const int a = PositionFor(drawPos, undealt, numbers[i]);
            const int b = PositionFor(drawPos, undealt, numbers[i + 1]);
            std::swap(order[a], order[b]);
        }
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

// Small helpers over cards that several engine units share.
#pragma once

#include "game.h"

#include <string>

namespace taviro {

inline int16_t KindOf(const GameState& s, CardId card) { return s.Cards[card].Kind; }

inline std::string KindName(const GameState& s, CardId card) {
    return std::string(KindNames[KindOf(s, card)]);
}

// The one walk of the hand: visit(card) for each hand card in slot order (the deck positions
// taken, oldest first) until visit returns false. visit may take the card it is given out of the
// hand; the cards after it are still visited.
template <typename Visit>
void WalkHand(const GameState& s, Visit&& visit) {
    for (int16_t p = 1; p <= s.DrawPos; ++p) {
        const CardId card = s.DeckOrder[p];
        if (s.Place[card] == InHand && !visit(card)) return;
    }
}

}  // namespace taviro

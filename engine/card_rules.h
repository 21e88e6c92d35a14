// Small predicates over card kinds that several engine units share.
#pragma once

#include "game.h"

#include <string>

namespace taviro {

inline int16_t KindOf(const GameState& s, CardId card) { return s.Cards[card].Kind; }

// Kinds 1..6 can be selected, played and discarded from the look-ahead row.
inline bool IsPlayable(int16_t kind) { return kind >= Soldier && kind <= Fleet; }
// Kinds 8..10 strike when drawn; 1..7 are ordinary cards.
inline bool IsEvent(int16_t kind) { return kind >= Raid; }

inline std::string KindName(const GameState& s, CardId card) {
    return std::string(KindNames[KindOf(s, card)]);
}

}  // namespace taviro

// Small helpers over cards that several engine units share.
#pragma once

#include "game.h"

#include <string>

namespace taviro {

inline int16_t KindOf(const GameState& s, CardId card) { return s.Cards[card].Kind; }

inline std::string KindName(const GameState& s, CardId card) {
    return std::string(KindNames[KindOf(s, card)]);
}

}  // namespace taviro

// The decisions a player makes, each a short sequence of clicks: play a hand card, discard it,
// throw the hand away, open the look-ahead with a card, let an event strike or block it, and the
// look-ahead's discards and exchanges. The advisor scores these; the greedy policy picks among
// them; the hint shows the first click of one.
#pragma once

#include "actions.h"
#include "game.h"

#include <cstdint>
#include <string>
#include <vector>

namespace taviro::sim {

enum class MoveKind : int16_t {
    Take,                // take a card from the deck
    Play,                // select hand slot `slot` and play it
    Discard,             // select hand slot `slot` and discard it
    DiscardHand,         // "Сброс руки"
    DiscardHandAndLine,  // "Сброс руки+"
    OpenLookAhead,   // select hand slot `slot` (Ninja, Leader, Fleet) and press the Ninja button
    Strike,          // let the pending event strike, with no blocking card selected
    Block,           // select hand slot `slot` and let it block the pending event
    DiscardFive,     // "Сброс 5 " against a Raid
    DiscardFromRow,  // end the look-ahead throwing away row slot `slot`
    SwapInRow,       // exchange row slots `slot` and `other`
    CloseLookAhead,  // end a look-ahead whose row holds nothing that may be thrown away
};

struct Move {
    MoveKind kind = MoveKind::Take;
    int16_t slot = 0;
    int16_t other = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

// Whether the hand card in slot k may be played now.
bool CanPlaySlot(const GameState& s, int16_t k);

// Every decision open to the player in this state. Hand cards that are the same card in all but
// their slot (same kind and clan) are listed once, as the first such slot.
std::vector<Move> LegalMoves(const GameState& s);

// Makes the move's clicks one after another. The game may end inside (GameEnded).
void Apply(Game& g, Move move);

// The click that starts the move from this state: what the hint points at.
Action FirstClick(const GameState& s, Move move);

// The move in the player's words, for the hint ("сброс руки", "сыграть карту 2 (Солдат)").
std::string DescribeMove(const GameState& s, Move move);

}  // namespace taviro::sim

// The clairvoyant player: one who knows the whole future of a deal, the deck order and every
// number the game will draw (so also where each reshuffle sends the cards). For such a player the
// game is a puzzle with one best line, and no player who sees less can score more on that deal:
// whatever he does is one of the lines searched here. Its score on a deal is the ceiling of
// every player on that deal.
//
// The search is in two steps. A beam search plays the deal forward, keeping the `beamWidth`
// positions whose greedy play-out scores best at each decision; every play-out is a whole line,
// so the best one met is a score some player reaches (`best`). Then a depth-first branch and
// bound over every line, cut where an upper bound on what a position can still give is no more
// than `best`, proves the ceiling: when it ends within `nodeBudget` positions, `bound` equals
// `best` and the ceiling is exact; when it does not, `bound` is the largest upper bound among the
// positions it left unvisited, and the ceiling lies somewhere in [best, bound].
#pragma once

#include "game.h"
#include "moves.h"
#include "random.h"

#include <cstdint>
#include <vector>

namespace taviro::sim {

struct ClairvoyantOptions {
    int beamWidth = 32;
    int64_t nodeBudget = 200000;  // positions the proving search may enter
};

struct ClairvoyantResult {
    int16_t best = 0;        // the best score of a line found
    int16_t bound = 12;      // no line scores more than this
    std::vector<Move> line;  // the moves of that line, from the given position
    int64_t nodes = 0;       // positions the proving search entered
    bool exact() const { return best == bound; }
};

// Searches from `s`, with `random` in the state the game's own source is in there (its copies
// serve every line). Neither is changed.
ClairvoyantResult SolveClairvoyant(const GameState& s, const FastRandom& random,
                                   const ClairvoyantOptions& options = {});

// An upper bound on the final score from `s`: the goals captured, plus for each clan no more of
// its goals than it still holds, and no more captures than three cards a capture allow, counting
// every run card still to come, in the hand and on the line (a Fleet for any clan).
int16_t ScoreBound(const GameState& s);

// The decisions a clairvoyant player chooses among: every move of LegalMoves, except that an
// open look-ahead row is one decision, a new order of its cards and the card thrown away (or the
// row closed), each given as the moves that make it.
std::vector<std::vector<Move>> ClairvoyantChoices(const GameState& s);

}  // namespace taviro::sim

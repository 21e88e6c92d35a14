// The clairvoyant player's search: a beam of greedy play-outs for a good line, then a branch and
// bound over every line for the proof.
#include "clairvoyant.h"

#include "card_rules.h"
#include "policy.h"
#include "silent_host.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace taviro::sim {
namespace {

// A position of the deal: the state and the game's own source as it stands there.
struct Position {
    GameState s;
    FastRandom random;
    bool ended = false;
};

// Makes the moves on the position; false when the game ended among them.
bool Make(Position& p, const std::vector<Move>& moves) {
    SilentHost host;
    Game g{p.s, host, p.random};
    try {
        for (const Move& m : moves) Apply(g, m);
    } catch (const GameEnded&) {
        p.ended = true;
        return false;
    }
    return true;
}

// The greedy player's play from the position to the end: its score, and its moves when asked.
int16_t GreedyPlayOut(Position p, std::vector<Move>* moves) {
    SilentHost host;
    Game g{p.s, host, p.random};
    try {
        for (;;) {
            const Move m = GreedyMove(p.s);
            if (moves != nullptr) moves->push_back(m);
            Apply(g, m);
        }
    } catch (const GameEnded&) {
    }
    return Score(p.s);
}

// Tells positions apart: the state's bytes and the next numbers its source will give.
uint64_t Fingerprint(const Position& p) {
    FastRandom probe = p.random;
    const double next[2] = {probe.Next(), probe.Next()};
    std::array<char, sizeof(GameState) + sizeof next> bytes;
    std::memcpy(bytes.data(), &p.s, sizeof(GameState));
    std::memcpy(bytes.data() + sizeof(GameState), next, sizeof next);
    return std::hash<std::string_view>{}(std::string_view(bytes.data(), bytes.size()));
}

// The row's new orders, each as the exchanges that make it from the row as it lies.
std::vector<std::vector<Move>> RowOrders(int16_t cards) {
    std::vector<std::vector<Move>> orders;
    std::array<int16_t, LookSize> target{};
    std::iota(target.begin(), target.begin() + cards, int16_t{1});
    do {
        std::array<int16_t, LookSize> now{};
        std::iota(now.begin(), now.begin() + cards, int16_t{1});
        std::vector<Move> swaps;
        for (int16_t i = 0; i < cards; ++i) {
            if (now[i] == target[i]) continue;
            const auto j = static_cast<int16_t>(
                std::find(now.begin() + i + 1, now.begin() + cards, target[i]) - now.begin());
            std::swap(now[i], now[j]);
            swaps.push_back(
                {MoveKind::SwapInRow, static_cast<int16_t>(i + 1), static_cast<int16_t>(j + 1)});
        }
        orders.push_back(std::move(swaps));
    } while (std::next_permutation(target.begin(), target.begin() + cards));
    return orders;
}

std::vector<std::vector<Move>> RowChoices(const GameState& s) {
    int16_t cards = 0;
    while (cards < LookSize && LookSlots(s, static_cast<int16_t>(cards + 1)) != 0) ++cards;
    std::vector<std::vector<Move>> choices;
    const bool mustDiscard = TESTninjacard(s);
    for (std::vector<Move>& order : RowOrders(cards)) {
        if (!mustDiscard) {
            order.push_back({MoveKind::CloseLookAhead});
            choices.push_back(std::move(order));
            continue;
        }
        // Which card may go depends on the order: the kinds move with the exchanges.
        GameState t = s;
        for (const Move& m : order) {
            std::swap(t.DeckOrder[LookSlots(t, m.slot)], t.DeckOrder[LookSlots(t, m.other)]);
        }
        for (int16_t i = 1; i <= cards; ++i) {
            if (!MayDiscardFromLookAhead(t, i)) continue;
            std::vector<Move> choice = order;
            choice.push_back({MoveKind::DiscardFromRow, i});
            choices.push_back(std::move(choice));
        }
    }
    return choices;
}

struct BeamNode {
    Position p;
    std::vector<Move> line;
    int16_t value = 0;  // the greedy play-out's score from here
};

// The beam step: every choice of every position, each valued by its greedy play-out; the best
// whole line met is kept in `result`.
std::vector<BeamNode> Expand(const std::vector<BeamNode>& beam, ClairvoyantResult& result) {
    std::vector<BeamNode> children;
    std::unordered_set<uint64_t> seen;
    for (const BeamNode& node : beam) {
        for (const std::vector<Move>& choice : ClairvoyantChoices(node.p.s)) {
            BeamNode child{node.p, node.line, 0};
            child.line.insert(child.line.end(), choice.begin(), choice.end());
            if (!Make(child.p, choice)) {
                if (Score(child.p.s) > result.best) {
                    result.best = Score(child.p.s);
                    result.line = child.line;
                }
                continue;
            }
            if (ScoreBound(child.p.s) <= result.best || !seen.insert(Fingerprint(child.p)).second)
                continue;
            std::vector<Move> rest;
            child.value = GreedyPlayOut(child.p, &rest);
            if (child.value > result.best) {
                result.best = child.value;
                result.line = child.line;
                result.line.insert(result.line.end(), rest.begin(), rest.end());
            }
            children.push_back(std::move(child));
        }
    }
    return children;
}

void BeamSearch(const Position& root, int width, ClairvoyantResult& result) {
    std::vector<BeamNode> beam{{root, {}, result.best}};
    while (!beam.empty() && result.best < 12) {
        std::vector<BeamNode> children = Expand(beam, result);
        // Stable, so that equal values keep the order the choices were listed in.
        std::stable_sort(children.begin(), children.end(),
                         [](const BeamNode& a, const BeamNode& b) {
                             if (a.value != b.value) return a.value > b.value;
                             return Score(a.p.s) > Score(b.p.s);
                         });
        if (children.size() > static_cast<size_t>(width)) children.resize(width);
        beam = std::move(children);
    }
}

// Branch and bound: the most the position can give, exact when every line below it was seen
// within the budget; a position left unvisited gives its ScoreBound. Lines that cannot beat
// `result.best` are cut.
class Prover {
public:
    Prover(ClairvoyantResult& result, int64_t budget) : result_(result), budget_(budget) {}

    int16_t Visit(const Position& p, std::vector<Move>& line) {
        if (p.ended) return Found(Score(p.s), line);
        const int16_t bound = ScoreBound(p.s);
        if (bound <= result_.best) return bound;  // cut: nothing here beats the line in hand
        if (result_.nodes >= budget_) return bound;
        ++result_.nodes;
        const uint64_t key = Fingerprint(p);
        const auto [known, fresh] = visited_.try_emplace(key, bound);
        if (!fresh) return known->second;  // met before, below another order of the same moves
        int16_t most = 0;
        for (const std::vector<Move>& choice : ClairvoyantChoices(p.s)) {
            Position child = p;
            Make(child, choice);
            const size_t mark = line.size();
            line.insert(line.end(), choice.begin(), choice.end());
            most = std::max(most, Visit(child, line));
            line.resize(mark);
        }
        most = std::min(most, bound);
        visited_[key] = most;
        return most;
    }

private:
    int16_t Found(int16_t score, const std::vector<Move>& line) {
        if (score > result_.best) {
            result_.best = score;
            result_.line = line;
        }
        return score;
    }

    ClairvoyantResult& result_;
    const int64_t budget_;
    // What each position entered gives at most (its ScoreBound while it is being searched).
    std::unordered_map<uint64_t, int16_t> visited_;
};

}  // namespace

int16_t ScoreBound(const GameState& s) {
    // Every capture clears the line: three cards of kinds 1..6 at least, one of them of the
    // captured clan. A Ronin's returned goal takes back a goal as it gives one to capture.
    std::array<int, ClanCount + 1> ofClan{};
    int cards = 0;
    for (CardId c = 1; c <= s.CardTotal; ++c) {
        if (s.Place[c] == Removed || !IsPlayable(s.Cards[c].Kind)) continue;
        ++cards;
        const int16_t clan = s.Cards[c].Clan;
        if (clan >= 1 && clan <= ClanCount) ++ofClan[clan];
    }
    int perClan = 0;
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        perClan += std::min<int>(s.ClanGoals[clan], ofClan[clan]);
    }
    return static_cast<int16_t>(Score(s) + std::min(cards / 3, perClan));
}

std::vector<std::vector<Move>> ClairvoyantChoices(const GameState& s) {
    if (s.Turn == LookAhead && s.LookPick == 0) return RowChoices(s);
    std::vector<std::vector<Move>> choices;
    for (const Move& m : LegalMoves(s)) {
        // A row with a card picked: its exchanges lead to rows with none picked, listed above.
        choices.push_back({m});
    }
    return choices;
}

ClairvoyantResult SolveClairvoyant(const GameState& s, const FastRandom& random,
                                   const ClairvoyantOptions& options) {
    ClairvoyantResult result;
    const Position root{s, random, false};
    result.best = GreedyPlayOut(root, &result.line);
    // A wider beam is not always a better one: ties among the play-outs' scores decide what it
    // keeps. Beams of 1, 2, 4, ... positions, up to the width asked, until one finds every goal.
    for (int width = 1; result.best < 12; width *= 2) {
        BeamSearch(root, std::min(width, std::max(1, options.beamWidth)), result);
        if (width >= options.beamWidth) break;
    }
    std::vector<Move> line;
    if (result.best >= 12) {
        result.bound = 12;
        return result;
    }
    Prover prover(result, options.nodeBudget);
    result.bound = std::max(result.best, prover.Visit(root, line));
    return result;
}

}  // namespace taviro::sim

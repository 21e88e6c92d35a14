// The weighted player: each move scored by the features of what it leaves.
#include "value_policy.h"

#include "card_rules.h"

#include <array>

namespace taviro::sim {
namespace {

constexpr std::array<std::string_view, kFeatureCount> kNames = {
    "clan completed", "need one",    "need two",   "line dead",  "line cards", "ready",
    "soldier",        "cavalry",     "leader",     "ninja",      "samurai",    "fleet",
    "envoy",          "closed clan", "support",    "run clan",   "blocker",    "second blocker",
    "partial clans",  "fresh card",  "burnt card", "burnt late",
};

bool Open(const GameState& s, int16_t clan) {
    return clan >= 1 && clan <= ClanCount && s.ClanGoals[clan] > 0;
}

bool IsBlocker(int16_t kind) { return kind == Samurai || kind == Leader; }

// The hand a move keeps: the cards of the hand without those it gives up.
struct Kept {
    std::array<CardId, HandSize> cards{};
    int n = 0;
};

// What a move leaves besides the line and the goals, which the evaluator's copy holds.
struct Outcome {
    Kept kept;
    int captured = 0;   // goals the move takes (a Ronin's returned goal counts -1)
    int completed = 0;  // clans whose last goal it takes
    int burnt = 0;      // deck cards thrown away beyond the hand's refill
};

class Evaluator {
public:
    Evaluator(const GameState& s, const PolicyWeights& w)
        : t_(s), w_(w), hand_(HandCards(s)), event_(PendingEvent(s)) {
        drawnShare_ = s.CardTotal > 0 ? double(s.DrawPos) / s.CardTotal : 0;
    }

    Choice PlayTurn() {
        Move best{MoveKind::DiscardHand};
        double bestValue = Value(KeepAllBut(0, true));
        const auto consider = [&](Move m, double v) {
            if (v > bestValue) {
                best = m;
                bestValue = v;
            }
        };
        const int16_t top = t_.PlayTop;
        const int16_t lastKind = top > 1 ? KindOf(t_, t_.PlayLine[top - 1]) : int16_t{0};
        for (int16_t k = 1; k <= hand_.size; ++k) {
            const CardId card = hand_.Slot(k);
            const int16_t kind = KindOf(t_, card);
            if (!IsPlayable(kind)) continue;
            consider({MoveKind::Discard, k}, Value(KeepAllBut(card)));
            if (top <= LineSize && kind != lastKind) consider({MoveKind::Play, k}, PlayValue(card));
        }
        if (top > 1) {
            t_.PlayTop = 1;
            consider({MoveKind::DiscardHandAndLine}, Value(KeepAllBut(0, true)));
            t_.PlayTop = top;
        }
        return {best, bestValue};
    }

    Choice Event() {
        Move best{MoveKind::Strike};
        double bestValue = -1e300;
        for (const Move& m : LegalMoves(t_)) {
            const double v = EventValue(m);
            if (v > bestValue) {
                best = m;
                bestValue = v;
            }
        }
        return {best, bestValue};
    }

private:
    // The hand without `card` (and without the pending event); none of it when `none`.
    Kept KeepAllBut(CardId card, bool none = false) const {
        Kept k;
        if (none) return k;
        for (const CardId c : hand_) {
            if (c != card && c != event_) k.cards[static_cast<size_t>(k.n++)] = c;
        }
        return k;
    }

    double PlayValue(CardId card) {
        const int16_t top = t_.PlayTop;
        t_.PlayLine[top] = card;
        t_.PlayTop = static_cast<int16_t>(top + 1);
        Outcome o{KeepAllBut(card)};
        const int16_t clan = TestScore(t_);
        double v = 0;
        if (clan != 0) {
            const int16_t goals = t_.ClanGoals[clan];
            if (goals > 0) {
                o.captured = 1;
                o.completed = goals == 1;
                --t_.ClanGoals[clan];
            }
            t_.PlayTop = 1;
            v = Value(o);
            t_.ClanGoals[clan] = goals;
        } else {
            v = Value(o);
        }
        t_.PlayTop = top;
        return v;
    }

    double EventValue(Move m) {
        const int16_t kind = KindOf(t_, event_);
        if (m.kind == MoveKind::Block) return Value(KeepAllBut(hand_.Slot(m.slot)));
        if (m.kind == MoveKind::DiscardFive) {
            Outcome o{KeepAllBut(0)};
            o.burnt = HandSize - 1;
            return Value(o);
        }
        if (kind == Raid) return Value(KeepAllBut(0, true));
        if (kind == Ronin) {
            for (int16_t clan = 1; clan <= ClanCount; ++clan) {
                const int16_t goals = t_.ClanGoals[clan];
                if (goals > 0 && goals < GoalsPerClan) {
                    ++t_.ClanGoals[clan];
                    Outcome o{KeepAllBut(0)};
                    o.captured = -1;
                    const double v = Value(o);
                    t_.ClanGoals[clan] = goals;
                    return v;
                }
            }
            return Value(KeepAllBut(0));
        }
        // An event of a kind not weighed here is taken to do nothing but go.
        if (kind != Assassin) return Value(KeepAllBut(0));
        // An Assassin kills the first Leader of the hand, else the line's last card.
        for (const CardId c : hand_) {
            if (KindOf(t_, c) == Leader) return Value(KeepAllBut(c));
        }
        const int16_t top = t_.PlayTop;
        if (top > 1) t_.PlayTop = static_cast<int16_t>(top - 1);
        const double v = Value(KeepAllBut(0));
        t_.PlayTop = top;
        return v;
    }

    double Value(const Kept& kept) { return Value(Outcome{kept}); }

    // Cards still to play before the line captures a goal that counts, if the coming cards fit:
    // tried with stand-in cards of each open clan in the unused entry 0 of the catalogue. The
    // entries past the top are put back: a move tried may have lowered the top over real cards.
    int CardsToCapture() {
        int best = 99;
        const int16_t top = t_.PlayTop;
        const auto line = t_.PlayLine;
        for (int16_t clan = 1; clan <= ClanCount; ++clan) {
            if (!Open(t_, clan)) continue;
            t_.Cards[0] = Card{clan, Soldier};
            for (int n = 1; n <= RunToCapture && t_.PlayTop <= LineSize; ++n) {
                t_.PlayLine[t_.PlayTop++] = 0;
                const int16_t captured = TestScore(t_);
                if (captured != 0) {
                    if (Open(t_, captured) && n < best) best = n;
                    break;
                }
            }
            t_.PlayTop = top;
        }
        t_.PlayLine = line;
        return best;
    }

    // Whether a kept card, played next, captures a goal that counts. The entry it tries the
    // cards in is put back, as in CardsToCapture.
    bool Ready(const Kept& kept) {
        const int16_t top = t_.PlayTop;
        if (top > LineSize) return false;
        const CardId under = t_.PlayLine[top];
        const int16_t lastKind = top > 1 ? KindOf(t_, t_.PlayLine[top - 1]) : int16_t{0};
        bool ready = false;
        t_.PlayTop = static_cast<int16_t>(top + 1);
        for (int i = 0; i < kept.n && !ready; ++i) {
            const CardId c = kept.cards[static_cast<size_t>(i)];
            const int16_t kind = KindOf(t_, c);
            if (!IsPlayable(kind) || kind == lastKind) continue;
            t_.PlayLine[top] = c;
            const int16_t clan = TestScore(t_);
            ready = clan != 0 && Open(t_, clan);
        }
        t_.PlayTop = top;
        t_.PlayLine[top] = under;
        return ready;
    }

    double Value(const Outcome& o) {
        std::array<double, kFeatureCount> f{};
        f[kClanCompleted] = o.completed;
        const int lineCards = t_.PlayTop - 1;
        f[kLineCards] = lineCards;
        // The line as the state has it (a discard's) is asked about once for every such move.
        const bool asItIs = t_.PlayTop == top_ && t_.ClanGoals == goals_;
        if (asItIs && need_ < 0) need_ = lineCards > 0 ? CardsToCapture() : RunToCapture;
        const int need = asItIs ? need_ : lineCards > 0 ? CardsToCapture() : RunToCapture;
        f[kNeedOne] = need == 1;
        f[kNeedTwo] = need == 2;
        if (need > RunToCapture) f[kLineDead] = lineCards;
        f[kReady] = Ready(o.kept);
        const LineRun run = need <= RunToCapture && lineCards > 0 ? RunOnLine(t_) : LineRun{};
        std::array<int, ClanCount + 1> runCards{};
        int blockers = 0;
        for (int i = 0; i < o.kept.n; ++i) {
            const Card& c = t_.Cards[o.kept.cards[static_cast<size_t>(i)]];
            if (IsBlocker(c.Kind)) ++blockers;
            if (c.Kind == Fleet) {
                f[kFleet] += 1;
            } else if (c.Kind == Envoy) {
                f[kEnvoy] += 1;
            } else if (!Open(t_, c.Clan)) {
                f[kClosedClan] += 1;
            } else {
                f[kSoldier + static_cast<size_t>(c.Kind - Soldier)] += 1;
                if (RulesOf(c.Kind).ExtendsRun) {
                    f[kSupport] += runCards[static_cast<size_t>(c.Clan)]++;
                    if (c.Clan == run.clan) f[kRunClan] += 1;
                }
            }
        }
        f[kBlocker] = blockers >= 1;
        f[kSecondBlocker] = blockers >= 2;
        for (int16_t clan = 1; clan <= ClanCount; ++clan) {
            f[kPartialClans] += t_.ClanGoals[clan] > 0 && t_.ClanGoals[clan] < GoalsPerClan;
        }
        f[kFreshCard] = HandSize - o.kept.n;
        f[kBurntCard] = o.burnt;
        f[kBurntLate] = o.burnt * drawnShare_;
        double v = kCaptureWeight * o.captured;
        for (size_t i = 0; i < kFeatureCount; ++i) v += w_[i] * f[i];
        return v;
    }

    GameState t_;  // the line and goals as a move would leave them, restored after each
    const PolicyWeights& w_;
    const RowCards hand_;
    const CardId event_;
    double drawnShare_ = 0;
    const int16_t top_ = t_.PlayTop;  // the line and goals as the state has them
    const std::array<int16_t, ClanCount + 1> goals_ = t_.ClanGoals;
    int need_ = -1;  // CardsToCapture of that line, once asked
};

}  // namespace

std::string_view FeatureName(std::size_t feature) {
    return feature < kNames.size() ? kNames[feature] : std::string_view{};
}

Choice BestChoice(const GameState& s, const PolicyWeights& weights) {
    if (s.Turn == EventPending) return Evaluator(s, weights).Event();
    return Evaluator(s, weights).PlayTurn();
}

Move ValueMove(const GameState& s, const PolicyWeights& weights) {
    switch (s.Turn) {
        case PlayPending:
        case EventPending:
            return BestChoice(s, weights).move;
        case LookAhead:
        case DrawPending:
            break;
    }
    return GreedyMove(s);
}

}  // namespace taviro::sim

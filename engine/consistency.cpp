// A full check of the state's invariants, cheap enough to run after every click in tests.
#include "card_rules.h"
#include "game.h"

#include <array>
#include <string>

namespace taviro {
namespace {

// Builds a fault text that ends in the offending index: At("Place out of range for card", 12)
// gives "Place out of range for card 12".
std::string At(const char* what, int index) {
    return std::string(what) + " " + std::to_string(index);
}

// The reference deck that card identities are compared with. It is built on the first call and
// kept, so that a check after every move does not build a deck each time.
const GameState& BuiltDeck() {
    static const GameState built = [] {
        GameState s{};
        BuildDeck(s);
        return s;
    }();
    return built;
}

// The cards are the built deck's, each in a known place, and DeckOrder is a permutation;
// positionOf receives its inverse.
std::string CheckCards(const GameState& s, std::array<int16_t, MaxCards + 1>& positionOf) {
    if (s.CardTotal != MaxCards) return "CardTotal is " + std::to_string(s.CardTotal);
    const GameState& built = BuiltDeck();
    for (int id = 1; id <= MaxCards; ++id) {
        if (s.Cards[id].Clan != built.Cards[id].Clan || s.Cards[id].Kind != built.Cards[id].Kind) {
            return At("Cards differs from the built deck at card", id);
        }
        // Relies on Removed being the lowest place and InPlay the highest; a place added to the
        // enum has to lie between them.
        if (s.Place[id] < Removed || s.Place[id] > InPlay)
            return At("Place out of range for card", id);
    }
    // MaxCards positions, each with a card in range and none repeated, leave no card out, so
    // positionOf ends up filled for every card. The caller must pass it zeroed, because 0 means
    // not met yet.
    for (int16_t p = 1; p <= MaxCards; ++p) {
        const CardId card = s.DeckOrder[p];
        if (card < 1 || card > MaxCards) return At("DeckOrder holds no card at position", p);
        if (positionOf[card] != 0) return At("DeckOrder holds a card twice: card", card);
        positionOf[card] = p;
    }
    // 0 is valid and means that no card has been taken from the deck yet.
    if (s.DrawPos < 0 || s.DrawPos > s.CardTotal) return "DrawPos is " + std::to_string(s.DrawPos);
    return {};
}

// Hand and line cards lie in the taken part of the deck; counts them.
std::string CheckPlaces(const GameState& s, const std::array<int16_t, MaxCards + 1>& positionOf,
                        int& hand, int& inPlay) {
    for (int16_t id = 1; id <= MaxCards; ++id) {
        if (s.Place[id] == InHand) ++hand;
        if (s.Place[id] == InPlay) ++inPlay;
        // Positions 1 to DrawPos are the taken part. With DrawPos 12, a hand card at position 13
        // is a fault, while one at position 12 is the last card drawn.
        if ((s.Place[id] == InHand || s.Place[id] == InPlay) && positionOf[id] > s.DrawPos) {
            return At("a hand or line card lies in the undealt part: card", id);
        }
    }
    if (hand > HandSize) return "the hand holds " + std::to_string(hand) + " cards";
    return {};
}

// The play line holds each card in play once, playable, no kind after itself.
std::string CheckLine(const GameState& s, int inPlay) {
    // PlayTop is the entry after the last card: 1 means an empty line and LineSize + 1 a full one.
    if (s.PlayTop < 1 || s.PlayTop > LineSize + 1) return "PlayTop is " + std::to_string(s.PlayTop);
    std::array<bool, MaxCards + 1> onLine{};
    for (int16_t i = 1; i < s.PlayTop; ++i) {
        const CardId card = s.PlayLine[i];
        if (card < 1 || card > MaxCards) return At("PlayLine holds no card at entry", i);
        if (s.Place[card] != InPlay) return At("a line card is not in play at entry", i);
        if (onLine[card]) return At("a card lies twice on the line: card", card);
        onLine[card] = true;
        if (!IsPlayable(KindOf(s, card)))
            return At("an unplayable kind lies on the line at entry", i);
        // The first entry has no card before it, so the comparison starts at the second.
        if (i > 1 && KindOf(s, card) == KindOf(s, s.PlayLine[i - 1])) {
            return At("a kind follows itself on the line at entry", i);
        }
    }
    // The loop has shown PlayTop - 1 different cards that are all in play, so equal counts prove
    // that none is missing from the line. With PlayTop 4 and four cards in play, one of them lies
    // off the line.
    if (inPlay != s.PlayTop - 1) return "a card in play is not on the line";
    return {};
}

// Goals, the reshuffle count, the selection and the look-ahead pick within their ranges.
std::string CheckCounters(const GameState& s) {
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        if (s.ClanGoals[clan] < 0 || s.ClanGoals[clan] > GoalsPerClan)
            return At("ClanGoals out of range for clan", clan);
    }
    if (s.ReshuffleCount < 0) return "ReshuffleCount is negative";
    // 0 stands for no selection, so the range starts there and not at slot 1; LookPick below works
    // the same way.
    if (s.SelectedSlot < 0 || s.SelectedSlot > HandSize)
        return "SelectedSlot is " + std::to_string(s.SelectedSlot);
    if (s.LookPick < 0 || s.LookPick > LookSize) return "LookPick is " + std::to_string(s.LookPick);
    // Comes after the range check, so that LookSlots is asked only for a slot that exists.
    if (s.LookPick != 0 && LookSlots(s, s.LookPick) == 0)
        return "LookPick names an empty look-ahead slot";
    if (s.LookPick != 0 && s.Turn != LookAhead) return "a look-ahead pick outside the look-ahead";
    return {};
}

// What each turn state promises the player.
std::string CheckTurn(const GameState& s, int hand) {
    // Ties the turn to the hand size counted by CheckPlaces: below HandSize while a draw is due,
    // exactly HandSize while a play or look-ahead is open.
    switch (s.Turn) {
        case DrawPending:
            if (hand > HandSize - 1) return "a card is to be drawn into a full hand";
            break;
        case PlayPending:
            if (hand != HandSize)
                return "a play is awaited with " + std::to_string(hand) + " hand cards";
            break;
        case EventPending: {
            // Must precede the lookup below: with DrawPos 0 there is no last card drawn, as deck
            // positions start at 1.
            if (s.DrawPos < 1) return "an event is pending before any card was drawn";
            const CardId event = s.DeckOrder[s.DrawPos];
            if (!IsEvent(KindOf(s, event)) || s.Place[event] != InHand) {
                return "the pending event is not the last card drawn";
            }
            if (RulesOf(KindOf(s, event)).Strikes == nullptr)
                return "the pending event cannot strike";
            break;
        }
        case LookAhead: {
            if (hand != HandSize)
                return "a look-ahead is open with " + std::to_string(hand) + " hand cards";
            // SelectedSlot may be 0 by CheckCounters, but not in this turn. The test for card 0
            // comes first, so that KindOf is asked only about a real card.
            const CardId selected = HandSlots(s, s.SelectedSlot);
            if (selected == 0 || !IsPlayable(KindOf(s, selected))) {
                return "a look-ahead is open without a selected playable card";
            }
            break;
        }
        default:
            return "Turn is " + std::to_string(s.Turn);
    }
    return {};
}

}  // namespace

// Returns the first fault found, or an empty string for a consistent state. The order matters:
// CheckCards proves the card numbers and DrawPos and fills positionOf, which CheckPlaces reads;
// CheckPlaces counts the cards that CheckLine and CheckTurn compare with; CheckCounters bounds
// SelectedSlot before CheckTurn looks it up.
std::string CheckConsistency(const GameState& s) {
    std::array<int16_t, MaxCards + 1> positionOf{};
    if (std::string fault = CheckCards(s, positionOf); !fault.empty()) return fault;
    int hand = 0;
    int inPlay = 0;
    if (std::string fault = CheckPlaces(s, positionOf, hand, inPlay); !fault.empty()) return fault;
    if (std::string fault = CheckLine(s, inPlay); !fault.empty()) return fault;
    if (std::string fault = CheckCounters(s); !fault.empty()) return fault;
    return CheckTurn(s, hand);
}

}  // namespace taviro

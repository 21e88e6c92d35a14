// Event cards: Raid, Ronin and Assassin, resolved by the player or blocked by a selected card.
#include "card_rules.h"
#include "game.h"

namespace taviro {
namespace {

// A Samurai blocks every event; a Leader blocks Raid and Ronin but not the Assassin.
bool Blocks(int16_t selectedKind, int16_t eventKind) {
    if (selectedKind == Samurai) return true;
    return selectedKind == Leader && eventKind != Assassin;
}

// Re-deals up to five cards, stopping early when the deal's fall-back draws an event.
void Redeal(Game& g) {
    for (int i = 0; i < HandSize && g.State.Turn != EventPending; ++i) DialCard(g);
}

void StrikeRaid(Game& g) {
    GameState& s = g.State;
    // The whole hand goes, the raid card with it, without a log line.
    for (int16_t p = 1; p <= s.DrawPos; ++p) {
        if (s.Place[s.DeckOrder[p]] == InHand) s.Place[s.DeckOrder[p]] = Removed;
    }
    s.Turn = PlayPending;
    Redeal(g);
    g.Host.Redraw();
}

void StrikeRonin(Game& g, CardId event) {
    GameState& s = g.State;
    // The first clan that has lost some, but not all, of its goals gets one back.
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        if (s.ClanGoals[clan] > 0 && s.ClanGoals[clan] < 3) {
            ++s.ClanGoals[clan];
            g.Host.Log("Клан " + NumberText(clan) + " вернул цель!");
            break;
        }
    }
    s.Place[event] = Removed;
    s.Turn = DrawPending;
    g.Host.Redraw();
}

void StrikeAssassin(Game& g, CardId event) {
    GameState& s = g.State;
    s.Place[event] = Removed;
    s.Turn = DrawPending;
    // The Leader at the lowest deck position dies, whichever one is selected.
    for (int16_t p = 1; p <= s.DrawPos; ++p) {
        const CardId card = s.DeckOrder[p];
        if (s.Place[card] == InHand && KindOf(s, card) == Leader) {
            s.Place[card] = Removed;
            g.Host.Log("Убит " + KindName(s, card));
            g.Host.Redraw();
            return;
        }
    }
    if (s.PlayTop > 1) {
        // The entry keeps the dead card's id; only PlayTop marks the end of the line.
        --s.PlayTop;
        const CardId card = s.PlayLine[s.PlayTop];
        s.Place[card] = Removed;
        g.Host.Log("Убит " + KindName(s, card));
    }
    g.Host.Redraw();
}

}  // namespace

void ResolveEvent(Game& g) {
    GameState& s = g.State;
    if (s.Turn != EventPending) return;
    const CardId event = s.DeckOrder[s.DrawPos];
    const int16_t eventKind = KindOf(s, event);
    // A selection beyond the hand is no selection: nothing to look at, nothing blocks.
    const CardId selected = HandSlots(s, s.SelectedSlot);
    if (selected != 0 && Blocks(KindOf(s, selected), eventKind)) {
        // The event is the last hand card, so removing it first leaves the selected slot as it is.
        s.Place[event] = Removed;
        DiscardSelected(g);
        return;
    }
    switch (eventKind) {
        case Raid:
            StrikeRaid(g);
            break;
        case Ronin:
            StrikeRonin(g, event);
            break;
        case Assassin:
            StrikeAssassin(g, event);
            break;
        default:
            break;
    }
}

void DiscardFive(Game& g) {
    GameState& s = g.State;
    s.Turn = DrawPending;
    // Each pass throws away the card at DrawPos: the raid first, then the card the last deal
    // placed.
    for (int i = 0; i < HandSize; ++i) {
        s.Place[s.DeckOrder[s.DrawPos]] = Removed;
        DialCard(g);
        if (s.Turn == EventPending) break;
    }
    g.Host.Redraw();
}

}  // namespace taviro

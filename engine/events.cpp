// Event cards: Raid, Ronin and Assassin, resolved by the player or blocked by a selected card.
#include "card_rules.h"
#include "game.h"

namespace taviro {
namespace {

// Re-deals up to five cards, stopping early when the deal's fall-back draws an event.
void Redeal(Game& g) {
    for (int i = 0; i < HandSize && g.State.Turn != EventPending; ++i) DialCard(g);
}

}  // namespace

void StrikeRaid(Game& g, CardId /*event*/) {
    GameState& s = g.State;
    // The whole hand goes, the raid card with it, without a log line.
    WalkHand(s, [&s](CardId card) {
        s.Place[card] = Removed;
        return true;
    });
    s.Turn = PlayPending;
    Redeal(g);
    g.Host.Redraw();
}

void StrikeRonin(Game& g, CardId event) {
    GameState& s = g.State;
    // The first clan that has lost some, but not all, of its goals gets one back.
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        if (s.ClanGoals[clan] > 0 && s.ClanGoals[clan] < GoalsPerClan) {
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
    CardId leader = 0;
    WalkHand(s, [&](CardId card) {
        if (KindOf(s, card) == Leader) leader = card;
        return leader == 0;
    });
    if (leader != 0) {
        s.Place[leader] = Removed;
        g.Host.Log("Убит " + KindName(s, leader));
        g.Host.Redraw();
        return;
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

void ResolveEvent(Game& g) {
    GameState& s = g.State;
    if (!MayResolveEvent(s)) return;
    const CardId event = PendingEvent(s);
    if (BlocksPendingEvent(s)) {
        // The event is the last hand card, so removing it first leaves the selected slot as it is.
        s.Place[event] = Removed;
        DiscardSelected(g);
        return;
    }
    // Each event kind's row names its strike (the catalogue will not build without one); a
    // pending card of another kind is an inconsistent state, refused rather than followed.
    if (const Strike strike = RulesOf(KindOf(s, event)).Strikes) strike(g, event);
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

// A new game: build the deck in its fixed order, shuffle it and deal the first hand.
#include "game.h"

namespace taviro {

void BuildDeck(GameState& s) {
    CardId next = 1;
    auto give = [&s, &next](int16_t clan, int16_t kind) {
        s.Cards[next] = Card{clan, kind};
        s.DeckOrder[next] = next;
        s.Place[next] = InDeck;
        ++next;
    };
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        if (KindClans[kind] == 0) {
            // A clan kind: its copies in each rival clan's colour, clan by clan.
            for (int16_t clan = 1; clan <= ClanCount; ++clan) {
                for (int i = 0; i < KindCopies(kind, clan); ++i) give(clan, kind);
            }
        } else {
            for (int i = 0; i < KindCounts[kind]; ++i) give(KindClans[kind], kind);
        }
    }
    s.CardTotal = static_cast<int16_t>(next - 1);
}

void NewGame(Game& g) {
    GameState& s = g.State;
    g.Random.SeedFromClock();
    s.DrawPos = 0;
    s.PlayTop = 1;
    BuildDeck(s);
    for (int16_t clan = 1; clan <= ClanCount; ++clan) s.ClanGoals[clan] = GoalsPerClan;
    Redial(g);
    for (int i = 0; i < HandSize; ++i) DialCard(g);
    // The deal's fall-back may have drawn an event; the first move is still the player's.
    s.Turn = PlayPending;
    g.Host.Redraw();
}

}  // namespace taviro

// The player's main move: select a hand card, play it onto the line, capture, take a card.
#include "card_rules.h"
#include "game.h"

namespace taviro {

void SelectSlot(Game& g, int16_t k) {
    GameState& s = g.State;
    if (HandSlots(s, k) == 0) return;
    if (k == s.SelectedSlot) {
        PlaySelected(g);
        return;
    }
    // Envoys and events cannot be selected; the click still redraws.
    if (MaySelect(s, k)) s.SelectedSlot = k;
    g.Host.Redraw();
}

void PlaySelected(Game& g) {
    GameState& s = g.State;
    // A refused play does nothing at all; a selection beyond the hand (left by a short re-deal)
    // names no card and is refused.
    if (!MayPlaySelected(s)) return;
    const CardId card = SelectedCard(s);

    g.Host.Log("Играет " + KindName(s, card));
    s.Place[card] = InPlay;
    s.PlayLine[s.PlayTop] = card;
    s.Turn = DrawPending;
    ++s.PlayTop;
    s.SelectedSlot = 0;

    const int16_t clan = TestScore(s);
    if (clan > 0) {
        g.Host.Log("Цель клана захвачена!");
        if (s.ClanGoals[clan] > 0) --s.ClanGoals[clan];
        ClearPlay(s);
        s.Turn = DrawPending;
        g.Host.Redraw();
        if (Score(s) == GoalsInAll) EndGame(g);
    }
    TakeCard(g);
}

void TakeCard(Game& g) {
    if (!MayTakeCard(g.State)) return;
    DrawCard(g);
    g.Host.Redraw();
}

namespace {

// One more card on the line: the run it makes with the cards before it.
void Extend(LineRun& run, const Card& card) {
    // A Ninja adds nothing to a run in progress.
    const bool extends = RulesOf(card.Kind).ExtendsRun;
    if (card.Clan == KindClans[Fleet]) {
        // A Fleet joins any clan's run.
        ++run.length;
        run.afterFleet = true;
    } else if (card.Clan == run.clan) {
        if (extends) ++run.length;
        run.afterFleet = false;
    } else {
        // A new clan continues a run only across a Fleet; otherwise it starts one.
        if (run.afterFleet) {
            if (extends) ++run.length;
        } else {
            run.length = 1;
        }
        run.clan = card.Clan;
        run.afterFleet = false;
    }
}

}  // namespace

LineRun RunOnLine(const GameState& s) {
    LineRun run;  // no clan yet; 0 matches no card's clan
    for (int16_t i = 1; i < s.PlayTop; ++i) Extend(run, s.Cards[s.PlayLine[i]]);
    return run;
}

int16_t TestScore(const GameState& s) {
    LineRun run;
    for (int16_t i = 1; i < s.PlayTop; ++i) {
        Extend(run, s.Cards[s.PlayLine[i]]);
        if (run.length >= RunToCapture) return run.clan;
    }
    return 0;
}

void ClearPlay(GameState& s) {
    for (int16_t i = 1; i < s.PlayTop; ++i) {
        s.Place[s.PlayLine[i]] = Removed;
        s.PlayLine[i] = 0;
    }
    s.PlayTop = 1;
}

}  // namespace taviro

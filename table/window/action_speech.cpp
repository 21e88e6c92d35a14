/*
 * Turns game states into short Russian phrases for a listener, without changing the states. The
 * functions for a finished action compare the state before with the state after: which cards stand
 * in the hand, where each card lies, how many goals the clans have. Refusal takes one state and an
 * action and asks the rule predicates why it was not allowed, while the line and goals
 * announcements read one state alone. An empty result means there is nothing to say, so a caller
 * can set the pieces side by side and drop the empty ones.
 */
#include "window/action_speech.h"

#include "window/card_texts.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace taviro {

namespace {

// The id indexes Cards directly and nothing is checked here, so a caller must rule out id 0, which
// stands for no card.
const Card& CardAt(const GameState& s, CardId id) { return s.Cards[static_cast<size_t>(id)]; }

QString KindText(int16_t kind) { return FromEngine(KindNames[static_cast<size_t>(kind)]); }

// "Самурай клана 2", or the kind alone for a card of no rival clan: a card in a list of several.
QString ShortCardWords(const GameState& s, CardId id) {
    const Card& card = CardAt(s, id);
    return card.Clan >= 1 && card.Clan <= ClanCount
               ? KindText(card.Kind) + QStringLiteral(" клана %1").arg(card.Clan)
               : KindText(card.Kind);
}

// Russian needs three forms after a number: 1 цель, 3 цели, 5 целей.
QString Goals(int count) {
    return Counted(count, QStringLiteral("цель"), QStringLiteral("цели"), QStringLiteral("целей"));
}

// The cards that came to the hand, and the slot of the last of them. An event drawn is told as
// the event it is, not as a card of the hand.
std::vector<CardId> Arrived(const GameState& before, const GameState& after, int& lastSlot) {
    std::vector<CardId> arrived;
    for (int16_t k = 1; k <= HandSize; ++k) {
        const CardId id = HandSlots(after, k);
        // Cards are compared by id, not by slot: one that was in the hand before and only moved to
        // another slot has not arrived. Id 0 is an empty slot.
        if (id == 0 || before.Place[static_cast<size_t>(id)] == InHand || id == PendingEvent(after))
            continue;
        arrived.push_back(id);
        // Overwritten by each arrival and left alone when there is none, so callers set it to 0
        // first. It tells where the card is only when exactly one arrived.
        lastSlot = k;
    }
    return arrived;
}

}  // namespace

int ArrivedSlot(const GameState& before, const GameState& after) {
    int slot = 0;
    // Arrivals in slots 2 and 5 would leave slot at 5, which says nothing of the other card, hence
    // 0 unless there is just one. The condition runs first, so slot is filled before it is read.
    return Arrived(before, after, slot).size() == 1 ? slot : 0;
}

QString ArrivedCards(const GameState& before, const GameState& after) {
    int lastSlot = 0;
    const std::vector<CardId> arrived = Arrived(before, after, lastSlot);
    if (arrived.empty()) return {};
    if (arrived.size() == 1) {
        return QStringLiteral("В руку пришла карта %1: ").arg(lastSlot) +
               CardKindAndClan(CardAt(after, arrived.front()));
    }
    // Several at once (a deal): each by its kind and clan number, short.
    QStringList cards;
    for (const CardId id : arrived) cards << ShortCardWords(after, id);
    return QStringLiteral("Новая рука: ") + cards.join(QStringLiteral(", "));
}

QString EventOutcome(const GameState& before, const GameState& after) {
    const CardId event = PendingEvent(before);
    // An outcome exists only once an event that was waiting has left the hand; while it is still
    // there, nothing has been settled.
    if (event == 0 || after.Place[static_cast<size_t>(event)] == InHand) return {};
    const QString name = KindText(CardAt(before, event).Kind);
    // Judged on the state before, where the blocking card is still the selected one; the action
    // may have moved it since.
    if (BlocksPendingEvent(before)) {
        return KindText(CardAt(before, SelectedCard(before)).Kind) + QStringLiteral(" отразил: ") +
               name;
    }
    // What it took: the hand, a line card, or nothing it could reach.
    int handLost = 0;
    int lineLost = 0;
    int deckLost = 0;
    // Sorts the cards this action removed by where they lay before it. Cards already removed
    // earlier match none of the three places, and the event itself is skipped so that it does not
    // pass for a lost hand card.
    for (int16_t id = 1; id <= before.CardTotal; ++id) {
        if (id == event || after.Place[static_cast<size_t>(id)] != Removed) continue;
        if (before.Place[static_cast<size_t>(id)] == InHand) ++handLost;
        if (before.Place[static_cast<size_t>(id)] == InPlay) ++lineLost;
        if (before.Place[static_cast<size_t>(id)] == InDeck) ++deckLost;
    }
    // A hand thrown away is said here; a card killed or a goal given back, its log line says.
    if (handLost > 1) return name + QStringLiteral(" сработал: рука сброшена");
    // Cards of the deck thrown away in the event's stead, which writes no log line.
    if (handLost + lineLost == 0 && deckLost > 0) {
        // With a raid waiting and deckLost at 4 this reads «Сброс 5: рейд и ещё 4 карты колоды
        // сброшены, рука цела»: the event is counted apart from the deck cards.
        return QStringLiteral("Сброс 5: %1 и ещё %2 колоды сброшены, рука цела")
            .arg(name.toLower(), Counted(deckLost, QStringLiteral("карта"), QStringLiteral("карты"),
                                         QStringLiteral("карт")));
    }
    // The order of the tests matters. A hand of several cards has returned above, so what remains
    // here is one hand card, line cards or changed goals, which the log tells; a phrase here would
    // say it twice. The last line is reached only when hand, line, deck and goals are all
    // untouched.
    if (handLost + lineLost > 0 || after.ClanGoals != before.ClanGoals) return {};
    return name + QStringLiteral(" сработал");
}

QString SwapWords(const GameState& before, const GameState& after) {
    // A swap is known by its traces: the look-ahead open before and after, a pick held before and
    // none now, and a changed deck order. A pick merely dropped leaves DeckOrder equal and gives
    // no words.
    if (before.Turn != LookAhead || after.Turn != LookAhead || before.LookPick == 0 ||
        after.LookPick != 0 || before.DeckOrder == after.DeckOrder) {
        return {};
    }
    // The two slots whose cards changed places.
    QStringList moved;
    for (int16_t i = 1; i <= LookSize; ++i) {
        const int16_t position = LookSlots(after, i);
        // The slot must show the same deck position in both states, so that a difference means
        // another card in that place and not a slot that now looks elsewhere. Position 0 is an
        // empty slot.
        if (position == 0 || LookSlots(before, i) != position ||
            before.DeckOrder[static_cast<size_t>(position)] ==
                after.DeckOrder[static_cast<size_t>(position)]) {
            continue;
        }
        // Slots are visited in rising order. If a Soldier in slot 1 and a Samurai in slot 4 change
        // places, the result is «Самурай — теперь карта 1, Солдат — теперь карта 4».
        moved << KindText(CardAt(after, after.DeckOrder[static_cast<size_t>(position)]).Kind) +
                     QStringLiteral(" — теперь карта %1").arg(i);
    }
    return moved.isEmpty()
               ? QString()
               : QStringLiteral("Поменялись местами: ") + moved.join(QStringLiteral(", "));
}

QStringList SpokenLogLines(const GameState& before, const GameState& after,
                           const QStringList& logLines) {
    static const QRegularExpression reshuffle(QStringLiteral("^Перетасовка \\d+:"));
    QStringList spoken;
    int reshuffles = 0;
    for (const QString& line : logLines) {
        // The sentence depends on how many reshuffles there are, known only after the loop, so an
        // empty string keeps the place of the first until then.
        if (reshuffle.match(line).hasMatch()) {
            // Said once, where the first of them stood.
            if (reshuffles++ == 0) spoken << QString();
            continue;
        }
        // A run of discards as one sentence, "Сброс: Солдат, Ниндзя": two Soldiers thrown away
        // are not the same words said twice.
        static const QString discard = QStringLiteral("Сброс ");
        // Only neighbouring discards join. The empty placeholder ends a run, but later reshuffle
        // lines add nothing to the list, so discards on either side of them still join.
        if (line.startsWith(discard) && !spoken.isEmpty() &&
            spoken.last().startsWith(QStringLiteral("Сброс"))) {
            // The opening changes at the first joining only: «Сброс Солдат» becomes «Сброс:
            // Солдат», which no longer starts with «Сброс » and a space, so a third discard is
            // just appended.
            QString& last = spoken.last();
            if (last.startsWith(discard))
                last = QStringLiteral("Сброс: ") + last.mid(discard.size());
            last += QStringLiteral(", ") + line.mid(discard.size());
            continue;
        }
        spoken << line;
    }
    if (reshuffles > 0) {
        // What the lines mean: an event met in a deal goes back into the deck, which is shuffled.
        const QString words = reshuffles == 1
                                  ? QStringLiteral("Колода перетасована: событие не сдаётся в руку")
                                  : QStringLiteral("Колода перетасована ") +
                                        Counted(reshuffles, QStringLiteral("раз"),
                                                QStringLiteral("раза"), QStringLiteral("раз")) +
                                        QStringLiteral(": события не сдаются в руку");
        // The placeholder is the first empty string in the list, and a count above zero means one
        // was put there. It must be filled before the list is returned.
        spoken[static_cast<qsizetype>(spoken.indexOf(QString()))] = words;
    }
    // A capture and a goal given back: after the log's line, the clan it concerns (the line says
    // no more than "клан 2", or nothing) and the goals the clan has now.
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        const int was = before.ClanGoals[static_cast<size_t>(clan)];
        const int now = after.ClanGoals[static_cast<size_t>(clan)];
        if (now == was) continue;
        // This has to equal the log's line to the letter, since indexOf looks for a whole equal
        // string. No space is added before the number, so the match rests on how NumberText writes
        // it.
        const QString line = now < was ? QStringLiteral("Цель клана захвачена!")
                                       : QStringLiteral("Клан") +
                                             QString::fromStdString(NumberText(clan)) +
                                             QStringLiteral(" вернул цель!");
        const qsizetype at = spoken.indexOf(line);
        QString clanText = ClanText(clan);
        // The clan's text opens a sentence here, hence the capital. It must not be empty, as its
        // first character is written to.
        clanText[0] = clanText[0].toUpper();
        const QString words =
            clanText + (now < was ? QStringLiteral(": осталось ") : QStringLiteral(": теперь ")) +
            Goals(now);
        // If clan 2 falls from 3 goals to 2, its text with «: осталось 2 цели» goes right after
        // the capture line. Without such a line in the log it goes to the end, so the change is
        // still told.
        spoken.insert(at >= 0 ? at + 1 : spoken.size(), words);
    }
    return spoken;
}

namespace {

// Why nothing can be done in this turn, as the player would be told.
QString TurnReason(const GameState& s) {
    // PlayPending gives an empty reason, because in that turn it is not the turn that stands in
    // the way; Refusal has its own words for those cases.
    switch (s.Turn) {
        case DrawPending:
            return QStringLiteral("Сначала возьмите карту");
        case EventPending:
            return QStringLiteral("Сначала ответьте на событие: «Ход»");
        case LookAhead:
            return QStringLiteral("Идёт просмотр колоды: выберите карту для сброса");
        case PlayPending:
            break;
    }
    return {};
}

QString PlayRefusal(const GameState& s) {
    // WhyPlayRefused decides and this only words its answer. The same-kind case names the selected
    // card, so it counts on there being one.
    switch (WhyPlayRefused(s)) {
        case PlayRefused::NotPlayTurn:
            return TurnReason(s);
        case PlayRefused::LineFull:
            return QStringLiteral("На линии уже пять карт");
        case PlayRefused::NoPlayableSelection:
            return QStringLiteral("Сначала выберите карту");
        case PlayRefused::FollowsItsKind:
            return KindText(CardAt(s, SelectedCard(s)).Kind) +
                   QStringLiteral(" не может идти за картой того же вида");
        case PlayRefused::None:
            break;
    }
    return {};
}

}  // namespace

QString Refusal(const GameState& s, Action action) {
    switch (action.operation) {
        case Operation::SelectSlot: {
            const CardId card = HandSlots(s, action.slot);
            if (card == 0) return QStringLiteral("В руке нет карты %1").arg(action.slot);
            // Choosing the slot already selected is answered like an attempt to play its card, so
            // it gets the reasons for a refused play. This comes before MaySelect, which is asked
            // only about a new choice.
            if (action.slot == s.SelectedSlot) return PlayRefusal(s);
            if (!MaySelect(s, action.slot)) {
                return KindText(CardAt(s, card).Kind) + QStringLiteral(" не играется на линию");
            }
            return {};
        }
        case Operation::PlaySelected:
            return PlayRefusal(s);
        case Operation::TakeCard:
            // In the play turn a refused draw is put down to a full hand; in other turns the turn
            // itself is the reason.
            if (MayTakeCard(s)) return {};
            return s.Turn == PlayPending ? QStringLiteral("Карта не нужна: в руке пять карт")
                                         : TurnReason(s);
        case Operation::DiscardSelected:
            // The turn is tested before the selection: asking for a card while an event waits
            // would point the player at the wrong step.
            if (s.Turn != PlayPending) return TurnReason(s);
            return SelectedCard(s) == 0 ? QStringLiteral("Сначала выберите карту для сброса")
                                        : QString();
        case Operation::DiscardHand:
        case Operation::DiscardHandAndLine:
            return s.Turn == PlayPending ? QString() : TurnReason(s);
        case Operation::UseNinja:
            // A look-ahead already open counts as allowed. Otherwise a wrong turn is named first,
            // and in the play turn the kinds that open it, picked by their rule flag so that the
            // words follow the rules.
            if (s.Turn == LookAhead || MayOpenLookAhead(s)) return {};
            return s.Turn != PlayPending
                       ? TurnReason(s)
                       : QStringLiteral("Просмотр открывает выбранная карта: ") +
                             KindsWhere([](const KindRules& k) { return k.OpensLookAhead; });
        case Operation::ResolveEvent:
            return MayResolveEvent(s) ? QString() : QStringLiteral("Нет события");
        case Operation::DiscardFive:
            if (MayDiscardFive(s)) return {};
            return QStringLiteral("Пять карт сбрасывают только против события: ") +
                   KindsWhere([](const KindRules& k) { return k.DiscardFive; });
        case Operation::PickLookAhead:
            return s.Turn == LookAhead ? QString() : QStringLiteral("Просмотр колоды не открыт");
        // Named instead of covered by a default, so that a compiler which warns of unhandled
        // enumerators points here when an operation is added.
        case Operation::Count:
            break;
    }
    return {};
}

QString LineAnnouncement(const GameState& s) {
    const RowCards line = LineCards(s);
    if (line.size == 0) return QStringLiteral("Линия пуста.");
    QStringList cards;
    for (const CardId id : line) cards << ShortCardWords(s, id);
    QString words = QStringLiteral("Линия: ") + cards.join(QStringLiteral(", "));
    const LineRun run = RunOnLine(s);
    // A run one card short of RunToCapture gives 1. A run at or past it would give 0 or less, and
    // the floor of 1 keeps the phrase sensible.
    const int needed = std::max(1, RunToCapture - run.length);
    // A full line is tested first: with no room left, the number of cards still needed would be of
    // no use.
    if (line.size >= LineSize) {
        words += QStringLiteral("; линия полна");
    } else if (run.length == 0) {
        words += QStringLiteral("; ряда нет");
    } else {
        const QString cardsNeeded =
            needed == 1 ? QStringLiteral("нужна ещё одна карта")
                        : QStringLiteral("нужны ещё ") + Counted(needed, QStringLiteral("карта"),
                                                                 QStringLiteral("карты"),
                                                                 QStringLiteral("карт"));
        // A run whose clan is outside 1..ClanCount is not tied to a rival clan, so it is said to
        // need cards of any clan.
        words += QStringLiteral("; ") + cardsNeeded +
                 (run.clan >= 1 && run.clan <= ClanCount
                      ? QStringLiteral(" клана %1 «%2»").arg(run.clan).arg(ClanSign(run.clan))
                      : QStringLiteral(" любого клана"));
    }
    return words + QLatin1Char('.');
}

QString GoalsAnnouncement(const GameState& s) {
    QStringList goals;
    // Clans are named in the order of their numbers, and one with no goals left is still listed
    // with its 0.
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        goals << QStringLiteral("%1 «%2» — %3")
                     .arg(clan)
                     .arg(ClanSign(clan))
                     .arg(s.ClanGoals[static_cast<size_t>(clan)]);
    }
    return QStringLiteral("Цели кланов: ") + goals.join(QStringLiteral(", ")) + QLatin1Char('.');
}

}  // namespace taviro

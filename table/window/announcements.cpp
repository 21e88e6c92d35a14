/*
 * Puts together what a screen reader should hear and returns it as one string; speaking it is left
 * to the caller. The phrases about refusals, arrivals and the log come from action_speech, while
 * this code decides which of them fit the moment and in what order they are heard. Pieces that do
 * not apply come back empty, and Joined, the last step of each message, drops them and closes the
 * rest with a stop.
 */
#include "window/announcements.h"

#include "window/action_speech.h"
#include "window/card_texts.h"

namespace taviro {

namespace {

QString Points(int score) {
    return Counted(score, QStringLiteral("балл"), QStringLiteral("балла"),
                   QStringLiteral("баллов"));
}

// Sentences one after another, each closed by its stop: log lines carry none or their own "!".
QString Joined(const QStringList& sentences) {
    QStringList closed;
    for (QString sentence : sentences) {
        sentence = sentence.simplified();
        // This lets callers list a sentence without first testing whether it has anything to say.
        if (sentence.isEmpty()) continue;
        // «Счёт: 3 балла» gains a stop and «Цель клана захвачена!» keeps its own mark. Text
        // already joined can therefore pass through again without a second stop.
        if (!sentence.endsWith(QLatin1Char('.')) && !sentence.endsWith(QLatin1Char('!')) &&
            !sentence.endsWith(QLatin1Char('?'))) {
            sentence += QLatin1Char('.');
        }
        closed << sentence;
    }
    return closed.join(QLatin1Char(' '));
}

const Card& CardAt(const GameState& s, CardId id) { return s.Cards[static_cast<size_t>(id)]; }

// The hand cards whose kind blocks the waiting event, as "карта 2 (Самурай)".
QStringList HandBlockers(const GameState& s, int16_t eventKind) {
    QStringList found;
    for (int16_t k = 1; k <= HandSize; ++k) {
        const CardId id = HandSlots(s, k);
        // An empty slot is skipped but still counted, so the number spoken is the slot's own and
        // not a place among the blockers.
        if (id != 0 &&
            KindTable[static_cast<size_t>(eventKind)].BlockedBy.Contains(CardAt(s, id).Kind)) {
            found << QStringLiteral("карта %1 (%2)")
                         .arg(k)
                         .arg(FromEngine(KindNames[static_cast<size_t>(CardAt(s, id).Kind)]));
        }
    }
    return found;
}

// The card the action chose, by its spoken name; empty when it chose none anew.
QString Choice(const GameState& before, const GameState& after) {
    // A pick is new when its number changed or when the look-ahead has only just opened, even if
    // LookPick held the same number before.
    if (after.Turn == LookAhead && after.LookPick != 0 &&
        (after.LookPick != before.LookPick || before.Turn != LookAhead)) {
        // The look-ahead slot gives a position in the deck, and DeckOrder at that position gives
        // the card. Position 0 falls through to the hand's selection.
        if (const int16_t position = LookSlots(after, after.LookPick)) {
            return CardAccessibleName(CardAt(after, after.DeckOrder[static_cast<size_t>(position)]),
                                      CardRow::LookAhead, after.LookPick, true);
        }
    }
    // Slots are compared, not cards: another card in the slot that stays selected is no new
    // choice.
    if (after.SelectedSlot != 0 && after.SelectedSlot != before.SelectedSlot) {
        if (const CardId id = SelectedCard(after)) {
            return CardAccessibleName(CardAt(after, id), CardRow::Hand, after.SelectedSlot, true);
        }
    }
    return {};
}

}  // namespace

QString StatusAnnouncement(const GameState& s) {
    const int left = CardsLeft(s);
    return Joined(
        {QStringLiteral("Счёт: ") + Points(Score(s)),
         QStringLiteral("В колоде ") + Counted(left, QStringLiteral("карта"),
                                               QStringLiteral("карты"), QStringLiteral("карт"))});
}

namespace {

// The waiting event, said by head (its rule, or its name alone), then which hand cards block it.
QString EventWithBlockers(const GameState& s, const QString& head) {
    // An event must be waiting; both callers return early when PendingEvent is 0.
    const int16_t kind = CardAt(s, PendingEvent(s)).Kind;
    QStringList sentences{head};
    // For an event that nothing blocks, the hand is not mentioned. For one that can be blocked, a
    // hand without a blocker is said outright, so that silence is not taken for an answer.
    if (!WhatBlocks(kind).isEmpty()) {
        const QStringList blockers = HandBlockers(s, kind);
        sentences << (blockers.isEmpty()
                          ? QStringLiteral("В руке отразить нечем")
                          : QStringLiteral("В руке: ") + blockers.join(QStringLiteral(", ")));
    }
    return Joined(sentences);
}

}  // namespace

QString EventAnnouncement(const GameState& s) {
    const CardId event = PendingEvent(s);
    if (event == 0) return {};
    const int16_t kind = CardAt(s, event).Kind;
    // The rule of an event that may be answered by five cards says so itself.
    return EventWithBlockers(
        s, Joined({QStringLiteral("Событие ") + EventStrikes(kind), WhatBlocks(kind)}));
}

QString EventNamedAnnouncement(const GameState& s) {
    const CardId event = PendingEvent(s);
    if (event == 0) return {};
    return EventWithBlockers(s,
                             QStringLiteral("Событие: ") +
                                 FromEngine(KindNames[static_cast<size_t>(CardAt(s, event).Kind)]));
}

QString MoveAnnouncement(const SpokenAction& done) {
    // SpokenAction holds references to both states and to the log lines, so these must outlive the
    // call.
    const GameState& before = done.before;
    const GameState& after = done.after;
    // A refused action changed nothing and wrote nothing: say why.
    if (done.action != nullptr && done.logLines.isEmpty() && before == after) {
        // If Refusal finds no reason the whole message is empty, and Announcer::Announce passes
        // over an empty message.
        return Joined({Refusal(before, *done.action)});
    }
    // From here the order of appending is the order of hearing: first what happened, then the
    // score, the new cards, a new event and the choice.
    QStringList sentences = SpokenLogLines(before, after, done.logLines);
    sentences << SwapWords(before, after) << EventOutcome(before, after);
    if (Score(after) != Score(before)) {
        sentences << QStringLiteral("Счёт: ") + Points(Score(after));
    }
    sentences << ArrivedCards(before, after);
    // An event that was already waiting is not told again, but a different one is, even when the
    // turn was EventPending before as well.
    if (after.Turn == EventPending &&
        (before.Turn != EventPending || PendingEvent(before) != PendingEvent(after))) {
        sentences << (done.eventHasFocus ? EventNamedAnnouncement(after)
                                         : EventAnnouncement(after));
    }
    if (!done.choiceHasFocus) {
        sentences << Choice(before, after);
    }
    if (!done.focusedCardNow.isEmpty()) {
        sentences << QStringLiteral("Теперь здесь: ") + done.focusedCardNow;
    }
    return Joined(sentences);
}

}  // namespace taviro

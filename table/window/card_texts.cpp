/*
 * Turns cards, clans, kinds and counts into the Russian text the player reads or hears. Small
 * pieces build larger ones: CardKindAndClan joins the kind name to ClanText, and both the tooltip
 * and the accessible name start from it. Rule texts come from the engine's tables through
 * FromEngine, and KindRule caches them for its callers. Nothing here changes the game.
 */
#include "window/card_texts.h"

#include <QStringList>

#include <array>

namespace taviro {

QString FromEngine(std::string_view text) {
    // The size is passed along because a string_view need not end in a null byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Counted(int count, const QString& one, const QString& few, const QString& many) {
    const std::array<const QString*, 3> forms = {&one, &few, &many};
    // PluralForm's result is the index into forms, so the order one, few, many must match it: 3
    // with "карта", "карты", "карт" takes index 1 and gives "3 карты".
    return QString::number(count) + QLatin1Char(' ') +
           *forms[static_cast<size_t>(PluralForm(count))];
}

QString ClanSign(int16_t clan) {
    // The crests drawn on the clan banners (art/clans.svg), in clan order.
    switch (clan) {
        case 1:
            return QStringLiteral("Крест");
        case 2:
            return QStringLiteral("Две черты");
        case 3:
            return QStringLiteral("Ромбы");
        case 4:
            return QStringLiteral("Цветок");
        default:
            return {};
    }
}

QString ClanText(int16_t clan) {
    if (clan >= 1 && clan <= ClanCount) {
        return QStringLiteral("клан %1 «%2»").arg(clan).arg(ClanSign(clan));
    }
    switch (clan) {
        case 5:
            return QStringLiteral("союзник любого клана");
        case 6:
            return QStringLiteral("вне кланов");
        default:
            // Whatever the cases above leave comes here, not only 7.
            return QStringLiteral("событие");
    }
}

QString KindsWhere(bool (*test)(const KindRules&)) {
    QStringList names;
    // Kinds count from 1, so entry 0 of the tables is skipped; the names come out in kind order.
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        if (test(KindTable[static_cast<size_t>(kind)])) {
            names << FromEngine(KindNames[static_cast<size_t>(kind)]);
        }
    }
    return names.join(QStringLiteral(", "));
}

QString BlockersOf(int16_t eventKind) {
    QStringList names;
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        // No range check: eventKind indexes the table directly and must be a valid kind.
        if (KindTable[static_cast<size_t>(eventKind)].BlockedBy.Contains(kind)) {
            names << FromEngine(KindNames[static_cast<size_t>(kind)]);
        }
    }
    return names.join(QStringLiteral(", "));
}

QString WhatBlocks(int16_t kind) {
    const QString blockers = BlockersOf(kind);
    return blockers.isEmpty()
               ? QString()
               : QStringLiteral("Отражает выбранная карта: ") + blockers + QLatin1Char('.');
}

QString KindRule(int16_t kind) {
    // Made once a kind: every redraw asks for the rule of each card it shows.
    static const std::array<QString, KindCount + 1> rules = [] {
        std::array<QString, KindCount + 1> made;
        for (int16_t k = 1; k <= KindCount; ++k) {
            QString& rule = made[static_cast<size_t>(k)];
            rule = FromEngine(RulesOf(k).Sentence);
            const QString blockers = WhatBlocks(k);
            if (!blockers.isEmpty()) {
                rule += QLatin1Char(' ') + blockers;
            }
        }
        return made;
    }();
    // The range is tested before the index is used, so a kind outside 1..KindCount gets an empty
    // string.
    return kind >= 1 && kind <= KindCount ? rules[static_cast<size_t>(kind)] : QString();
}

QString EventStrikes(int16_t kind) {
    // The rules' sentence calls the card an event first; here its name stands in that place.
    QString sentence = FromEngine(RulesOf(kind).Sentence);
    const QString event = QStringLiteral("Событие: ");
    // Only a leading match is cut; a sentence that starts otherwise follows the name whole.
    if (sentence.startsWith(event)) {
        sentence.remove(0, event.size());
    }
    return FromEngine(KindNames[static_cast<size_t>(kind)]) + QStringLiteral(": ") + sentence;
}

QString SlotAccessibleName(CardRow row, int place) {
    // Indexed by CardRow's value, so these stay in the enumerators' order: Hand, Line, LookAhead.
    static const std::array<QString, 3> rows = {QStringLiteral("рука"), QStringLiteral("линия"),
                                                QStringLiteral("просмотр колоды")};
    return QStringLiteral("%1, карта %2").arg(rows[static_cast<size_t>(row)]).arg(place);
}

QString CardKindAndClan(const Card& card) {
    return FromEngine(KindNames[static_cast<size_t>(card.Kind)]) + QStringLiteral(", ") +
           ClanText(card.Clan);
}

QString CardAccessibleName(const Card& card, CardRow row, int place, bool selected) {
    QString name = CardKindAndClan(card) + QStringLiteral(", ") + SlotAccessibleName(row, place);
    if (selected) {
        name += QStringLiteral(", выбрана");
    }
    return name;
}

QString CardToolTip(const Card& card) {
    return CardKindAndClan(card) + QLatin1Char('\n') + KindRule(card.Kind);
}

QString ButtonSpokenName(const QString& caption, const QString& does) {
    // Captions may carry a trailing space, as "Сброс 5 " does, which would show inside the quotes.
    // Both values go into one arg call, so a "%2" in the caption would not be replaced.
    return QStringLiteral("«%1» — %2").arg(caption.trimmed(), does);
}

}  // namespace taviro

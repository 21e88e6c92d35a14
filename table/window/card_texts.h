// The words the table uses to tell a card, a clan or a count to the player: tooltips, the names a
// screen reader reads, and the card list of the rules window. Clans get a sign (the crest on
// their banners) so that nothing depends on telling the label colours apart.
#pragma once

#include "game.h"

#include <QString>

namespace taviro {

// Where a card lies on the table, for its spoken name.
enum class CardRow { Hand, Line, LookAhead };

// Text from the engine's UTF-8 tables.
QString FromEngine(std::string_view text);
// "3 карты", "1 цель": the number and the noun in the form the number takes.
QString Counted(int count, const QString& one, const QString& few, const QString& many);
// The crest on the banners of clan 1..4, e.g. "Крест".
QString ClanSign(int16_t clan);
// "клан 2 «Две черты»" for clans 1..4; what the other cards belong to for 5..7.
QString ClanText(int16_t clan);
// The names of the kinds whose row of the engine's kind table passes the test, e.g.
// "Самурай, Лидер".
QString KindsWhere(bool (*test)(const KindRules&));
// The kinds that block an event, from its row of the kind table ("Самурай, Лидер").
QString BlockersOf(int16_t eventKind);
// "Отражает выбранная карта: Самурай, Лидер." for an event; empty for any other kind.
QString WhatBlocks(int16_t kind);
// "Рейд: выбрасывает всю руку ...": what the event does as it is drawn.
QString EventStrikes(int16_t kind);
// One sentence, from the rules, on what a card of this kind does (for an event, with the kinds
// that block it).
QString KindRule(int16_t kind);
// "Солдат, клан 2 «Две черты»": the kind and the clan, which begin every name of a card.
QString CardKindAndClan(const Card& card);
// "рука, карта 3": where a card lies, the end of its spoken name.
QString SlotAccessibleName(CardRow row, int place);
// "Солдат, клан 2 «Две черты», рука, карта 3", with ", выбрана" for the selected hand card.
QString CardAccessibleName(const Card& card, CardRow row, int place, bool selected);
// A button's spoken name: its caption first, the word the rules and a sighted player use, then
// what it does ("«А» — сыграть карту").
QString ButtonSpokenName(const QString& caption, const QString& does);
// Kind and clan on the first line, what the card does on the second.
QString CardToolTip(const Card& card);

}  // namespace taviro

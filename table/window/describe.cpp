// DescribeTable: what a screen reader says of each control, written again after every redraw
// from the same state the table shows. Names say what a control is now ("Солдат, клан 2
// «Две черты», рука, карта 3"); descriptions say what it does.
#include "window/form1.h"

#include "alphaimage/alphaimage.h"
#include "widgets/clicklabel.h"
#include "window/card_texts.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace taviro {

namespace {

// Only a real change is written: each write raises an accessibility event.
void Name(QWidget* control, const QString& name, const QString& description = {}) {
    if (control->accessibleName() != name) {
        control->setAccessibleName(name);
    }
    if (control->accessibleDescription() != description) {
        control->setAccessibleDescription(description);
    }
}

void NameCard(QWidget* label, QWidget* picture, const Card& card, CardRow row, int place,
              bool selected) {
    const QString name = CardAccessibleName(card, row, place, selected);
    const QString rule = KindRule(card.Kind);
    Name(label, name, rule);
    Name(picture, name, rule);
}

}  // namespace

void Form1::DescribeTable() {
    const GameState& s = state_;
    setAccessibleName(QStringLiteral("Стол Taviro Solitaire"));

    int k = 1;
    for (const CardId card : HandCards(s)) {
        NameCard(LBCard[static_cast<size_t>(k)], aiCard[static_cast<size_t>(k)],
                 s.Cards[static_cast<size_t>(card)], CardRow::Hand, k, k == s.SelectedSlot);
        ++k;
    }
    int n = 1;
    for (const CardId card : LineCards(s)) {
        NameCard(LBPlay[static_cast<size_t>(n)], aiPlay[static_cast<size_t>(n)],
                 s.Cards[static_cast<size_t>(card)], CardRow::Line, n, false);
        ++n;
    }
    if (s.Turn == LookAhead) {
        for (int16_t i = 1; i <= LookSize; ++i) {
            if (const int16_t position = LookSlots(s, i)) {
                NameCard(LBDeck[static_cast<size_t>(i)], aiDeck[static_cast<size_t>(i)],
                         s.Cards[static_cast<size_t>(s.DeckOrder[static_cast<size_t>(position)])],
                         CardRow::LookAhead, i, i == s.LookPick);
            }
        }
    }

    const int left = s.CardTotal - s.DrawPos;
    const QString cardsLeft =
        Counted(left, QStringLiteral("карта"), QStringLiteral("карты"), QStringLiteral("карт"));
    Name(Image1, QStringLiteral("Колода: осталось ") + cardsLeft, Image1->toolTip());
    Name(lbCtotal, QStringLiteral("В колоде ") + cardsLeft);
    const int score = Score(s);
    Name(LBScore,
         QStringLiteral("Счёт: ") + Counted(score, QStringLiteral("балл"), QStringLiteral("балла"),
                                            QStringLiteral("баллов")));

    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        const int goals = s.ClanGoals[static_cast<size_t>(clan)];
        const QString text =
            QStringLiteral("Знамёна, ") + ClanText(clan) + QStringLiteral(": осталось ") +
            Counted(goals, QStringLiteral("цель"), QStringLiteral("цели"), QStringLiteral("целей"));
        for (int g = 1; g <= 3; ++g) {
            Name(Iclan[static_cast<size_t>(3 * (clan - 1) + g)], text);
        }
    }

    // What each push button does, said in words where its caption is a letter or a number.
    for (const auto& [button, spoken] : spokenButtons_) {
        Name(button, spoken, button->toolTip());
    }
    // The Ninja button opens the look-ahead, and inside it ends it.
    Name(CMDNinja,
         s.Turn == LookAhead ? QStringLiteral("Закончить просмотр колоды, сбросив выделенную карту")
                             : QStringLiteral("Ниндзя: просмотр колоды"),
         CMDNinja->toolTip());
    Name(Text1, QStringLiteral("Журнал игры"));
}

}  // namespace taviro

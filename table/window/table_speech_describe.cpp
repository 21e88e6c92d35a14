// What a screen reader says of each control, written again after every redraw
// from the same state the table shows. Names say what a control is now ("Солдат, клан 2
// «Две черты», рука, карта 3"); descriptions say what it does.

#include "window/table_speech.h"

#include "alphaimage/alphaimage.h"
#include "widgets/clicklabel.h"
#include "widgets/focusframe.h"
#include "window/card_texts.h"
#include "window/key_registry.h"
#include "window/table_accessible.h"
#include "window/table_view.h"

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

// The label speaks for the card; its picture is kept out of the tree.
void NameCard(QWidget* label, const Card& card, CardRow row, int place, bool selected) {
    Name(label, CardAccessibleName(card, row, place, selected), KindRule(card.Kind));
}

}  // namespace

void TableSpeech::Describe() {
    const GameState& s = state_;

    int k = 1;
    for (const CardId card : HandCards(s)) {
        NameCard(c_.LBCard[static_cast<size_t>(k)], s.Cards[static_cast<size_t>(card)],
                 CardRow::Hand, k, k == s.SelectedSlot);
        ++k;
    }
    int n = 1;
    for (const CardId card : LineCards(s)) {
        NameCard(c_.LBPlay[static_cast<size_t>(n)], s.Cards[static_cast<size_t>(card)],
                 CardRow::Line, n, false);
        ++n;
    }
    if (s.Turn == LookAhead) {
        for (int16_t i = 1; i <= LookSize; ++i) {
            if (const int16_t position = LookSlots(s, i)) {
                NameCard(c_.LBDeck[static_cast<size_t>(i)],
                         s.Cards[static_cast<size_t>(s.DeckOrder[static_cast<size_t>(position)])],
                         CardRow::LookAhead, i, i == s.LookPick);
            }
        }
    }

    const int left = CardsLeft(s);
    const QString cardsLeft =
        Counted(left, QStringLiteral("карта"), QStringLiteral("карты"), QStringLiteral("карт"));
    Name(c_.Image1, QStringLiteral("Колода: осталось ") + cardsLeft, c_.Image1->toolTip());
    Name(c_.lbCtotal, QStringLiteral("В колоде ") + cardsLeft);
    const int score = Score(s);
    Name(c_.LBScore,
         QStringLiteral("Счёт: ") + Counted(score, QStringLiteral("балл"), QStringLiteral("балла"),
                                            QStringLiteral("баллов")));

    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        const int goals = s.ClanGoals[static_cast<size_t>(clan)];
        const QString text =
            QStringLiteral("Знамёна, ") + ClanText(clan) + QStringLiteral(": осталось ") +
            Counted(goals, QStringLiteral("цель"), QStringLiteral("цели"), QStringLiteral("целей"));
        for (int g = 1; g <= GoalsPerClan; ++g) {
            // A banner taken away keeps the name it had; it is out of sight.
            if (QWidget* banner = c_.Iclan[static_cast<size_t>(GoalsPerClan * (clan - 1) + g)];
                !banner->isHidden()) {
                Name(banner, text);
            }
        }
    }

    // "Ход" tells what the waiting event will do and what blocks it, and its keys.
    const CardId event = PendingEvent(s);
    for (const auto& [button, spoken] : c_.spokenButtons) {
        Name(button, spoken,
             button == c_.CMDEnemy && event != 0
                 ? KindRule(s.Cards[static_cast<size_t>(event)].Kind) + QStringLiteral(" (") +
                       KeysOfControl(QStringLiteral("CMDEnemy")) + QLatin1Char(')')
                 : button->toolTip());
    }
    // The Ninja button opens the look-ahead, and inside it ends it.
    Name(c_.CMDNinja,
         ButtonSpokenName(c_.CMDNinja->text(),
                          s.Turn == LookAhead ? QStringLiteral("закончить просмотр колоды, сбросив "
                                                               "выделенную карту")
                                              : QStringLiteral("ниндзя: просмотр колоды")),
         c_.CMDNinja->toolTip());
    Name(c_.Text1, QStringLiteral("Журнал игры"));
}

void TableSpeech::TidyAccessibleTree() {
    // A card label has a name before its first caption: a label without one tells a screen
    // reader of every caption it is given, shown or not.
    for (int i = 1; i <= HandSize; ++i) {
        c_.LBCard[static_cast<size_t>(i)]->setAccessibleName(SlotAccessibleName(CardRow::Hand, i));
        c_.LBPlay[static_cast<size_t>(i)]->setAccessibleName(SlotAccessibleName(CardRow::Line, i));
    }
    for (int i = 1; i <= LookSize; ++i) {
        c_.LBDeck[static_cast<size_t>(i)]->setAccessibleName(
            SlotAccessibleName(CardRow::LookAhead, i));
    }
    for (size_t i = 0; i < c_.aiRes.size(); ++i) {
        KeepOutOfAccessibleTree(c_.aiRes[i]);
    }
    const std::initializer_list<QWidget*> standIns = {
        c_.LBCard[0],
        c_.LBPlay[0],
        c_.LBDeck[0],
        c_.Iclan[0],
        c_.LBDeck[LookSize + 1],
        window_.findChild<QWidget*>(QStringLiteral("FocusFrame")),
        window_.findChild<QWidget*>(QStringLiteral("HintFrame"))};
    for (QWidget* standIn : standIns) {
        KeepOutOfAccessibleTree(standIn);
    }
    for (const auto* pictures : {&c_.aiCard, &c_.aiPlay}) {
        for (AlphaImage* picture : *pictures) {
            KeepOutOfAccessibleTree(picture);
        }
    }
    for (AlphaImage* picture : c_.aiDeck) {
        KeepOutOfAccessibleTree(picture);
    }
}

}  // namespace taviro

// ShowAll and ShowNinjaDeck: the whole table laid out again from the state after every action.
// They read the state and never change it; the only value one call leaves for the next is the
// left of CMDNinja, which the look-ahead keeps from the redraw that offered it.
#include "window/form1.h"

#include "alphaimage/alphaimage.h"
#include "startup/stacking.h"
#include "widgets/clicklabel.h"
#include "widgets/focusframe.h"
#include "window/card_texts.h"
#include "window/table_layout.h"

#include <QPushButton>

namespace taviro {

namespace {

QColor HostColour(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

QString KindName(int16_t kind) {
    const std::string_view name = KindNames[static_cast<size_t>(kind)];
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void SetBackground(QLabel* label, const QColor& colour) {
    // Only a real change touches the palette: a redraw runs after every click.
    if (label->palette().color(QPalette::Window) != colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colour);
        label->setPalette(palette);
    }
}

}  // namespace

void Form1::ShowCardPair(QLabel* label, AlphaImage* picture, const Card& card, int left, int top) {
    label->move(left, top);
    label->setText(KindName(card.Kind));
    SetBackground(label, HostColour(ClanColors[static_cast<size_t>(card.Clan)]));
    if (auto* cached = qobject_cast<CachedLabel*>(label)) cached->SetCrest(card.Clan);
    const QString tip = CardToolTip(card);
    if (label->toolTip() != tip) {
        label->setToolTip(tip);
        picture->setToolTip(tip);
    }
    label->show();
    picture->move(QPoint(left, top) + layout::PictureInLabel);
    EnsureKindPicture(card.Kind);
    const PictureRef kindPicture = aiRes[static_cast<size_t>(card.Kind)]->Picture();
    if (picture->Picture() != kindPicture) {
        // A new picture repaints its control at once; held back here, it is painted with the
        // rest of the table when the click is done, instead of painting and flushing each card.
        picture->setUpdatesEnabled(false);
        picture->SetPicture(kindPicture);
        picture->setUpdatesEnabled(true);
    }
    picture->show();
}

void Form1::ShowAll() {
    const GameState& s = state_;

    lbCtotal->setText(QString::number(CardsLeft(s)));
    LBScore->setText(QStringLiteral("Баллы:") + QString::fromStdString(NumberText(Score(s))));

    // The hand oldest card first, every card lowered; the line in the order played.
    const int hand = ShowRow(HandCards(s), LBCard, aiCard);
    ShowRow(LineCards(s), LBPlay, aiPlay);
    ShowEmblems();
    ShowButtons(hand);

    DescribeTable();
    if (focusFrame_ != nullptr) {
        // Cards brought to the front may have covered it.
        focusFrame_->Follow();
    }
}

template <typename Labels, typename Pictures>
int Form1::ShowRow(const RowCards& cards, const Labels& labels, const Pictures& pictures) {
    int slot = 0;
    for (const CardId card : cards) {
        ++slot;
        auto* label = labels[static_cast<size_t>(slot)];
        ShowCardPair(
            label, pictures[static_cast<size_t>(slot)], state_.Cards[static_cast<size_t>(card)],
            labels[0]->x() + (label->width() + layout::CardGap) * (slot - 1), labels[0]->y());
        // The hand's template has no border, but every card shown has one.
        if (label->frameStyle() != (QFrame::Box | QFrame::Plain)) {
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        }
        BringToFront(pictures[static_cast<size_t>(slot)]);
    }
    // The slots past the cards shown keep their last caption and colour, unseen.
    for (int k = slot + 1; k < static_cast<int>(labels.size()); ++k) {
        labels[static_cast<size_t>(k)]->hide();
        pictures[static_cast<size_t>(k)]->hide();
    }
    return slot;
}

void Form1::ShowEmblems() {
    // Each clan shows the goals it still holds from the top of its column down, the lowest in
    // front; a captured goal takes the lowest banner away.
    const GameState& s = state_;
    int e = 1;
    for (int c = 1; c <= ClanCount; ++c) {
        for (int g = 0; g < 3; ++g, ++e) {
            QLabel* emblem = Iclan[static_cast<size_t>(e)];
            if (g < s.ClanGoals[static_cast<size_t>(c)]) {
                emblem->show();
                // The clan's lower banners are brought forward after this one.
                std::array<QWidget*, 2> lower{};
                size_t count = 0;
                for (int h = g + 1; h < 3; ++h) {
                    lower[count++] = Iclan[static_cast<size_t>(e + h - g)];
                }
                BringToFront(emblem, std::span(lower.data(), count));
            } else {
                emblem->hide();
            }
        }
    }
}

void Form1::ShowButtons(int handShown) {
    // What the rules offer now: the buttons of the turn, enabled or shown beside their card.
    const GameState& s = state_;
    CMD_Draw->setEnabled(MayTakeCard(s));
    CMDDeclineALL->setEnabled(MayDiscardHand(s));
    CMDDeclinePLUS->setEnabled(MayDiscardHand(s));
    for (QPushButton* button : {CMDDecline, CMDActive, CMDNinja, CMDRaid5, CMDEnemy}) {
        button->hide();
    }
    const auto raiseSelected = [&] {
        const auto k = static_cast<size_t>(s.SelectedSlot);
        LBCard[k]->move(LBCard[k]->x(), LBCard[0]->y() - layout::RaiseBy);
        aiCard[k]->move(aiCard[k]->x(), aiCard[0]->y() - layout::RaiseBy);
    };

    if (MayDiscardSelected(s)) {
        // A card selected in a play turn: raised, with its buttons in a row under it.
        CMDActive->move(LBCard[static_cast<size_t>(s.SelectedSlot)]->x(), CMDActive->y());
        CMDActive->show();
        CMDDecline->move(CMDActive->x() + CMDActive->width() + layout::ButtonGap, CMDDecline->y());
        CMDDecline->show();
        raiseSelected();
        CMDNinja->move(CMDDecline->x() + CMDDecline->width() + layout::ButtonGap, CMDNinja->y());
        CMDNinja->setVisible(MayOpenLookAhead(s));
    }
    if (MayResolveEvent(s)) {
        // The event card is always the last card of the hand.
        const QLabel* last = LBCard[static_cast<size_t>(handShown)];
        CMDEnemy->move(last->x(), CMDEnemy->y());
        CMDEnemy->show();
        CMDRaid5->move(CMDEnemy->x() + CMDEnemy->width() + layout::ButtonGap, CMDRaid5->y());
        CMDRaid5->setVisible(MayDiscardFive(s));
        if (StandsAgainstPendingEvent(s)) raiseSelected();
    }
    if (s.Turn == LookAhead) {
        // The button keeps the place the play turn gave it, beside the card that opened the row.
        ShowNinjaDeck();
        CMDNinja->show();
    }
}

void Form1::ShowNinjaDeck() {
    const GameState& s = state_;
    for (int i = 1; i <= LookSize; ++i) {
        ClickLabel* label = LBDeck[static_cast<size_t>(i)];
        AlphaImage* picture = aiDeck[static_cast<size_t>(i)];
        const int16_t position = LookSlots(s, static_cast<int16_t>(i));
        if (position == 0) {
            label->hide();
            picture->hide();
            continue;
        }
        const CardId card = s.DeckOrder[static_cast<size_t>(position)];
        // Raised label, then picture, slot by slot: each card lies over the one before it.
        ShowCardPair(label, picture, s.Cards[static_cast<size_t>(card)],
                     LBDeck[0]->x() + layout::LookStep.x() * i,
                     LBDeck[0]->y() + layout::LookStep.y() * (i - 1));
        BringToFront(label);
        BringToFront(picture);
    }
}

}  // namespace taviro

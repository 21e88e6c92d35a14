// ShowAll and ShowNinjaDeck: the whole table laid out again from the state after every action.
// They read the state and never change it; the only value one call leaves for the next is the
// left of c_.CMDNinja, which the look-ahead keeps from the redraw that offered it.
#include "window/table_view.h"

#include "alphaimage/alphaimage.h"
#include "startup/stacking.h"
#include "widgets/clicklabel.h"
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

void TableView::ShowCardPair(QLabel* label, AlphaImage* picture, const Card& card, QPoint at) {
    label->move(at);
    label->setText(KindName(card.Kind));
    SetBackground(label, HostColour(ClanColors[static_cast<size_t>(card.Clan)]));
    if (auto* cached = qobject_cast<CachedLabel*>(label)) cached->SetCrest(card.Clan);
    const QString tip = CardToolTip(card);
    if (label->toolTip() != tip) {
        label->setToolTip(tip);
        picture->setToolTip(tip);
    }
    SetShown(label, true);
    picture->move(layout::PictureOf(at));
    EnsureKindPicture(card.Kind);
    const PictureRef kindPicture = c_.aiRes[static_cast<size_t>(card.Kind)]->Picture();
    if (picture->Picture() != kindPicture) {
        // Only a new picture is assigned: the assignment repaints the control at once, and the
        // layout runs once an action is done, so each card is painted once.
        picture->SetPicture(kindPicture);
    }
    SetShown(picture, true);
}

void TableView::LayOut() {
    const GameState& s = state_;

    c_.lbCtotal->setText(QString::number(CardsLeft(s)));
    c_.LBScore->setText(QStringLiteral("Баллы:") + QString::fromStdString(NumberText(Score(s))));

    // The hand oldest card first, every card lowered; the line in the order played.
    const int hand = ShowRow(HandCards(s), layout::HandLabelTemplate, c_.LBCard, c_.aiCard);
    ShowRow(LineCards(s), layout::LineLabelTemplate, c_.LBPlay, c_.aiPlay);
    ShowEmblems();
    ShowButtons(hand);
}

template <typename Labels, typename Pictures>
int TableView::ShowRow(const RowCards& cards, const QRect& labelTemplate, const Labels& labels,
                       const Pictures& pictures) {
    int slot = 0;
    for (const CardId card : cards) {
        ++slot;
        auto* label = labels[static_cast<size_t>(slot)];
        ShowCardPair(label, pictures[static_cast<size_t>(slot)],
                     state_.Cards[static_cast<size_t>(card)], layout::RowSlot(labelTemplate, slot));
        // The hand's template has no border, but every card shown has one.
        if (label->frameStyle() != (QFrame::Box | QFrame::Plain)) {
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        }
        BringToFront(pictures[static_cast<size_t>(slot)]);
    }
    // The slots past the cards shown keep their last caption and colour, unseen.
    for (int k = slot + 1; k < static_cast<int>(labels.size()); ++k) {
        Hide(labels[static_cast<size_t>(k)]);
        Hide(pictures[static_cast<size_t>(k)]);
    }
    return slot;
}

void TableView::ShowEmblems() {
    // Each clan shows the goals it still holds from the top of its column down, the lowest in
    // front; a captured goal takes the lowest banner away.
    const GameState& s = state_;
    int e = 1;
    for (int c = 1; c <= ClanCount; ++c) {
        for (int g = 0; g < GoalsPerClan; ++g, ++e) {
            QLabel* emblem = c_.Iclan[static_cast<size_t>(e)];
            if (g < s.ClanGoals[static_cast<size_t>(c)]) {
                SetShown(emblem, true);
                // The clan's lower banners are brought forward after this one.
                std::array<QWidget*, GoalsPerClan - 1> lower{};
                size_t count = 0;
                for (int h = g + 1; h < GoalsPerClan; ++h) {
                    lower[count++] = c_.Iclan[static_cast<size_t>(e + h - g)];
                }
                BringToFront(emblem, std::span(lower.data(), count));
            } else {
                Hide(emblem);
            }
        }
    }
}

void TableView::ShowButtons(int handShown) {
    // What the rules offer now: the buttons of the turn, enabled or shown beside their card.
    const GameState& s = state_;
    SetEnabled(c_.CMD_Draw, MayTakeCard(s));
    SetEnabled(c_.CMDDeclineALL, MayDiscardHand(s));
    SetEnabled(c_.CMDDeclinePLUS, MayDiscardHand(s));
    for (QPushButton* button :
         {c_.CMDDecline, c_.CMDActive, c_.CMDNinja, c_.CMDRaid5, c_.CMDEnemy}) {
        Hide(button);
    }
    const int selected = s.SelectedSlot;
    const auto raiseSelected = [&] {
        c_.LBCard[static_cast<size_t>(selected)]->move(layout::RaisedHandLabel(selected));
        c_.aiCard[static_cast<size_t>(selected)]->move(layout::RaisedHandPicture(selected));
    };
    // The buttons under the hand keep their top and move left and right.
    const auto place = [](QPushButton* button, const QRect& design, int left) {
        button->move(left, design.y());
    };

    if (MayDiscardSelected(s)) {
        // A card selected in a play turn: raised, with its buttons in a row under it.
        place(c_.CMDActive, layout::PlayButton, layout::PlayButtonLeft(selected));
        SetShown(c_.CMDActive, true);
        place(c_.CMDDecline, layout::DiscardButton, layout::DiscardButtonLeft(selected));
        SetShown(c_.CMDDecline, true);
        raiseSelected();
        place(c_.CMDNinja, layout::NinjaButton, layout::NinjaButtonLeft(selected));
        SetShown(c_.CMDNinja, MayOpenLookAhead(s));
    }
    if (MayResolveEvent(s)) {
        // The event card is always the last card of the hand.
        place(c_.CMDEnemy, layout::EventButton, layout::EventButtonLeft(handShown));
        SetShown(c_.CMDEnemy, true);
        place(c_.CMDRaid5, layout::DiscardFiveButton, layout::DiscardFiveButtonLeft(handShown));
        SetShown(c_.CMDRaid5, MayDiscardFive(s));
        if (StandsAgainstPendingEvent(s)) raiseSelected();
    }
    if (s.Turn == LookAhead) {
        // The button keeps the place the play turn gave it, beside the card that opened the row.
        ShowNinjaDeck();
        SetShown(c_.CMDNinja, true);
    } else {
        for (int i = 1; i <= LookSize; ++i) {
            Hide(c_.LBDeck[static_cast<size_t>(i)]);
            Hide(c_.aiDeck[static_cast<size_t>(i)]);
        }
    }
}

void TableView::ShowNinjaDeck() {
    const GameState& s = state_;
    for (int i = 1; i <= LookSize; ++i) {
        ClickLabel* label = c_.LBDeck[static_cast<size_t>(i)];
        AlphaImage* picture = c_.aiDeck[static_cast<size_t>(i)];
        const int16_t position = LookSlots(s, static_cast<int16_t>(i));
        if (position == 0) {
            Hide(label);
            Hide(picture);
            continue;
        }
        const CardId card = s.DeckOrder[static_cast<size_t>(position)];
        // Raised label, then picture, slot by slot: each card lies over the one before it.
        // The card picked first stands aside until the second click.
        ShowCardPair(label, picture, s.Cards[static_cast<size_t>(card)],
                     i == s.LookPick ? layout::PickedLookSlot(i) : layout::LookSlot(i));
        BringToFront(label);
        BringToFront(picture);
    }
}

}  // namespace taviro

// Where everything stands on the table, in window pixels from the top-left corner of the client
// area. The window places its controls by these figures and the art's contact sheets draw their
// mock table by them, so the art cannot drift away from the window. Qt Core types only, so that
// the art renderer reads it without the window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace taviro::layout {

constexpr QSize Client(978, 614);

// Cards: a label with the kind name at its top, the picture in front of it.
constexpr QSize CardLabel(120, 180);
constexpr QSize CardPicture(97, 157);
constexpr QPoint PictureInLabel(10, 20);  // the picture's corner from its label's corner
constexpr int CardGap = 10;               // between two labels of a row
constexpr int RaiseBy = 10;               // a selected hand card stands this much higher

// The templates (element 0) of the card rows: hidden, their places anchor the rows.
constexpr QRect HandLabelTemplate(QPoint(16, 364), CardLabel);
constexpr QRect HandPictureTemplate(QPoint(28, 380), CardPicture);
constexpr QRect LineLabelTemplate(QPoint(16, 172), CardLabel);
constexpr QRect LinePictureTemplate(QPoint(28, 188), CardPicture);
constexpr QRect LookLabelTemplate(QPoint(688, 8), CardLabel);
constexpr QRect LookPictureTemplate(QPoint(700, 28), CardPicture);
constexpr QRect PictureStore(QPoint(700, 200), CardPicture);  // the hidden pictures of the kinds
// Look-ahead slot i stands i steps right and i - 1 steps down of its template; a picked card
// moves LookPickShift to the left.
constexpr QPoint LookStep(5, 50);
constexpr int LookPickShift = 50;

// Slot k (1..5) of the hand or the play line, look-ahead slot i (1..4): the label's corner.
constexpr QPoint RowSlot(const QRect& labelTemplate, int k) {
    return labelTemplate.topLeft() + QPoint((CardLabel.width() + CardGap) * (k - 1), 0);
}
constexpr QPoint LookSlot(int i) {
    return LookLabelTemplate.topLeft() + QPoint(LookStep.x() * i, LookStep.y() * (i - 1));
}
// A card's picture stands in front of its label, PictureInLabel from the label's corner.
constexpr QPoint PictureOf(QPoint label) { return label + PictureInLabel; }
// A raised hand card: the label RaiseBy above its row, the picture RaiseBy above the template's
// picture (so 16 pixels below its label's top, not 20).
constexpr QPoint RaisedHandLabel(int k) {
    return RowSlot(HandLabelTemplate, k) - QPoint(0, RaiseBy);
}
constexpr QPoint RaisedHandPicture(int k) {
    return QPoint(PictureOf(RowSlot(HandLabelTemplate, k)).x(), HandPictureTemplate.y() - RaiseBy);
}
// The picked look-ahead card, moved to the left of its place.
constexpr QPoint PickedLookSlot(int i) { return LookSlot(i) - QPoint(LookPickShift, 0); }

constexpr QRect Deck(696, 364, 120, 180);
constexpr QRect CardsLeft(770, 505, 41, 33);  // over the deck's corner
constexpr QRect Score(35, 100, 123, 29);
constexpr QRect Log(828, 8, 146, 245);

// Clan emblems: clan c's column stands c - 1 template widths plus gaps right of the template,
// its three banners one row step apart. The emblem strip holds one EmblemCell per clan.
constexpr QRect EmblemTemplate(224, 8, 49, 45);
constexpr int EmblemColumnGap = 50;
constexpr int EmblemRowStep = 25;
constexpr QSize EmblemCell(74, 100);
constexpr QPoint EmblemPlace(int column, int row) {
    return EmblemTemplate.topLeft() +
           QPoint((EmblemTemplate.width() + EmblemColumnGap) * column, EmblemRowStep * row);
}

// Buttons. The small ones under the hand keep their top and move beside the card they act on,
// ButtonGap apart.
constexpr QRect DrawButton(832, 365, 127, 37);
constexpr QRect DiscardHandButton(832, 405, 127, 37);
constexpr QRect DiscardHandAndLineButton(832, 445, 127, 37);
constexpr QRect PlayButton(15, 560, 37, 37);
constexpr QRect DiscardButton(55, 560, 37, 37);
constexpr QRect NinjaButton(95, 560, 37, 37);
constexpr QRect EventButton(540, 560, 57, 37);
constexpr QRect DiscardFiveButton(605, 560, 72, 37);
constexpr int ButtonGap = 5;
// The left of the button that follows one, ButtonGap to its right.
constexpr int After(const QRect& button, int left) { return left + button.width() + ButtonGap; }
// A selected hand card k in a play turn: its buttons under it, from its label's left on.
constexpr int PlayButtonLeft(int k) { return RowSlot(HandLabelTemplate, k).x(); }
constexpr int DiscardButtonLeft(int k) { return After(PlayButton, PlayButtonLeft(k)); }
constexpr int NinjaButtonLeft(int k) { return After(DiscardButton, DiscardButtonLeft(k)); }
// An event waiting as hand card k (the last one shown; 0 with no hand card, under the hand's
// template): "Ход" under it, the answer to a raid beside it.
constexpr int EventButtonLeft(int k) {
    return k >= 1 ? RowSlot(HandLabelTemplate, k).x() : HandLabelTemplate.x();
}
constexpr int DiscardFiveButtonLeft(int k) { return After(EventButton, EventButtonLeft(k)); }
// The rules button is no control of the game: it stands where none of them do.
constexpr QRect RulesButton(869, 565, 90, 28);

// The hint's tooltip opens this far from the corner of the control it names: above it, as the
// buttons stand at the table's bottom edge.
constexpr QPoint HintTipOffset(0, -40);

}  // namespace taviro::layout

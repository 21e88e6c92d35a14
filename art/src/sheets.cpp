/*
 * Paints pictures for judging the card art: two grids of cards on coloured labels and a mock of
 * the game table, plus a plain enlarger. The grids and the mock all draw their cards through
 * drawCard, whose caller picks the label colour; cardsOnLabels gets it from sheetClan. Kinds are
 * counted from 0 here, as in Kinds and CardPictures, while clans and the slots of RowSlot and
 * LookSlot are counted from 1. The text drawing needs a running QGuiApplication.
 */
#include "sheets.h"
#include "kinds.h"
#include "window/table_layout.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

namespace layout = taviro::layout;

const QSize LabelSize = layout::CardLabel;
const QColor SheetBackground(0x17, 0x22, 0x33);

// Verdana at 96 dots per inch, as fontconfig gives it: DejaVu Sans.
QFont verdana(int pixels, bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixels rather than points keep the text size independent of the image's resolution: 16
    // pixels are 12 points at 96 dots per inch.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A label in its clan colour with a one-pixel border and the kind name centred at the top,
// and the picture in front of it, pictureDrop below the label's top.
void drawCard(QPainter& p, QPoint at, int kind, int clan, const CardPictures& cards,
              int pictureDrop = layout::PictureInLabel.y()) {
    const QRect label(at, LabelSize);
    // The clan must be 1 or more, as colour 0 is unused.
    p.fillRect(label, LabelColours[static_cast<size_t>(clan)]);
    p.setPen(QColor(100, 100, 100));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so shrinking it
    // keeps the border inside the fill.
    p.drawRect(label.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.setFont(verdana(13));
    p.drawText(label.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               Kinds[static_cast<size_t>(kind)].name);
    // No target size is given, so a picture rendered at scale 2 would come out twice as large as
    // its label expects.
    p.drawImage(at + QPoint(layout::PictureInLabel.x(), pictureDrop),
                cards[static_cast<size_t>(kind)]);
}

// A kind with a clan of its own keeps it in whatever row it stands; only kinds with clan 0 take
// the row's.
int sheetClan(int kind, int clanOfRow) {
    const int fixed = Kinds[static_cast<size_t>(kind)].clan;
    return fixed != 0 ? fixed : clanOfRow;
}

void drawButton(QPainter& p, QRect r, const QString& text, int pixels = 13, bool enabled = true) {
    p.fillRect(r, QColor(225, 225, 225));
    p.setPen(QColor(120, 120, 120));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(enabled ? Qt::black : QColor(150, 150, 150));
    p.setFont(verdana(pixels));
    p.drawText(r, Qt::AlignCenter, text);
}

}  // namespace

QImage cardsOnLabels(const CardPictures& cards) {
    // A row per rival clan of the kinds that come in the clans, then a row of the other kinds.
    std::vector<int> clanKinds;
    std::vector<int> otherKinds;
    for (int kind = 0; kind < static_cast<int>(Kinds.size()); ++kind)
        (Kinds[static_cast<size_t>(kind)].clan == 0 ? clanKinds : otherKinds).push_back(kind);
    const int columns = static_cast<int>(std::max(clanKinds.size(), otherKinds.size()));
    // Cells repeat every 130 by 190 pixels after a margin of 10, so five columns make a sheet 660
    // pixels wide. The extra row holds the kinds with a fixed clan.
    QImage sheet(columns * 130 + 10, (taviro::ClanCount + 1) * 190 + 10, QImage::Format_RGB32);
    sheet.fill(SheetBackground);
    QPainter p(&sheet);
    for (int row = 0; row <= taviro::ClanCount; ++row) {
        const std::vector<int>& kinds = row < taviro::ClanCount ? clanKinds : otherKinds;
        for (size_t col = 0; col < kinds.size(); ++col) {
            drawCard(p, QPoint(10 + 130 * static_cast<int>(col), 10 + 190 * row), kinds[col],
                     sheetClan(kinds[col], row + 1), cards);
        }
    }
    return sheet;
}

QImage cardsOnAllColours(const CardPictures& cards) {
    // Colour 0 is unused, so seven clans come from eight entries and clan 1 goes in the first
    // column.
    const int clans = static_cast<int>(LabelColours.size()) - 1;
    const int kinds = static_cast<int>(Kinds.size());
    QImage sheet(clans * 130 + 10, kinds * 190 + 10, QImage::Format_RGB32);
    sheet.fill(SheetBackground);
    QPainter p(&sheet);
    for (int kind = 0; kind < kinds; ++kind)
        for (int clan = 1; clan <= clans; ++clan)
            drawCard(p, QPoint(10 + 130 * (clan - 1), 10 + 190 * kind), kind, clan, cards);
    return sheet;
}

QImage doubled(const QImage& image) {
    // Fast transformation repeats pixels without blending: 97 x 157 becomes 194 x 314, each pixel
    // a 2 x 2 block.
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage tableMock(const QImage& table, const QImage& cardBack, const QImage& clans,
                 const CardPictures& cards) {
    // The copy leaves the caller's table art untouched.
    QImage screen =
        table.copy(QRect(QPoint(0, 0), layout::Client)).convertToFormat(QImage::Format_RGB32);
    QPainter p(&screen);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // Banners: three per clan, each 25 pixels below the one before and in front of it.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row)
            p.drawImage(
                layout::EmblemPlace(col, row),
                clans.copy(QRect(QPoint(layout::EmblemCell.width() * col, 0), layout::EmblemCell)));

    p.setPen(Qt::white);
    p.setFont(verdana(16));
    p.drawText(layout::Score, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Баллы: 3"));

    // Play line of three, hand of five with slot 2 raised, look-ahead column of four.
    const int line[] = {0, 5, 0};
    // These are label colours given outright, without sheetClan, so they must be kept in step with
    // the kinds above by hand.
    const int lineClans[] = {2, 5, 2};
    for (int n = 0; n < 3; ++n)
        drawCard(p, layout::RowSlot(layout::LineLabelTemplate, n + 1), line[n], lineClans[n],
                 cards);
    const int hand[] = {1, 2, 3, 4, 9};
    const int handClans[] = {1, 4, 3, 2, 7};
    for (int k = 0; k < 5; ++k) {
        // A raised label stands higher; its picture rises with the template's, not the label's.
        const bool raised = k == 1;
        const QPoint at = layout::RowSlot(layout::HandLabelTemplate, k + 1);
        // The drop counts from the label as drawn, so the raised picture ends up RaiseBy above its
        // template's top.
        drawCard(p, raised ? at - QPoint(0, layout::RaiseBy) : at, hand[k], handClans[k], cards,
                 raised ? layout::HandPictureTemplate.top() - layout::HandLabelTemplate.top()
                        : layout::PictureInLabel.y());
    }
    const int look[] = {7, 6, 8, 0};
    const int lookClans[] = {7, 6, 7, 4};
    for (int i = 1; i <= 4; ++i)
        drawCard(p, layout::LookSlot(i), look[i - 1], lookClans[i - 1], cards);

    p.drawImage(layout::Deck, cardBack);
    p.setPen(Qt::white);
    p.setFont(verdana(24));
    p.drawText(layout::CardsLeft, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("57"));

    drawButton(p, layout::DrawButton, QStringLiteral("ВЗЯТЬ КАРТУ"), 13, false);
    drawButton(p, layout::DiscardHandButton, QStringLiteral("Сброс руки"));
    drawButton(p, layout::DiscardHandAndLineButton, QStringLiteral("Сброс руки+"));
    // The buttons of the selected slot 2, each beside the one before it.
    QRect button = layout::PlayButton;
    // Slot 2 is the raised card, k == 1 above; only the left edge moves, so the button keeps its
    // size and height on the table.
    button.moveLeft(layout::RowSlot(layout::HandLabelTemplate, 2).x());
    drawButton(p, button, QStringLiteral("А"));
    // QRect::right() is the last pixel inside: a button at 100 that is 20 wide ends at 119, so 1
    // more gives 120, where the gap starts.
    button = QRect(QPoint(button.right() + 1 + layout::ButtonGap, button.top()),
                   layout::DiscardButton.size());
    drawButton(p, button, QStringLiteral("Сбр"));
    button = QRect(QPoint(button.right() + 1 + layout::ButtonGap, button.top()),
                   layout::NinjaButton.size());
    drawButton(p, button, QStringLiteral("4 "));

    const QRect log = layout::Log;
    p.fillRect(log, QColor(229, 220, 198));
    p.setPen(QColor(120, 120, 120));
    p.drawRect(log.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    QFont inter(QStringLiteral("Inter"));
    inter.setPixelSize(11);
    p.setFont(inter);
    p.drawText(log.adjusted(4, 3, -4, -3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Играет Самурай\nИграет Флот\nЦель клана захвачена!\n"
                              "Играет Солдат"));
    return screen;
}

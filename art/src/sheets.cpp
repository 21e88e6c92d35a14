#include "sheets.h"
#include "kinds.h"

#include <QFont>
#include <QPainter>

namespace {

const QSize LabelSize(120, 180);
const QColor SheetBackground(0x17, 0x22, 0x33);

// Verdana at 96 dots per inch, as fontconfig gives it: DejaVu Sans.
QFont verdana(int pixels, bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A label in its clan colour with a one-pixel border and the kind name centred at the top,
// and the picture in front of it at +10, +pictureDrop.
void drawCard(QPainter& p, QPoint at, int kind, int clan, const CardPictures& cards,
              int pictureDrop = 20) {
    const QRect label(at, LabelSize);
    p.fillRect(label, LabelColours[static_cast<size_t>(clan)]);
    p.setPen(QColor(100, 100, 100));
    p.drawRect(label.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.setFont(verdana(13));
    p.drawText(label.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               Kinds[static_cast<size_t>(kind)].name);
    p.drawImage(at + QPoint(10, pictureDrop), cards[static_cast<size_t>(kind)]);
}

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
    QImage sheet(5 * 130 + 10, 5 * 190 + 10, QImage::Format_RGB32);
    sheet.fill(SheetBackground);
    QPainter p(&sheet);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            const int kind = row < 4 ? col : 5 + col;
            drawCard(p, QPoint(10 + 130 * col, 10 + 190 * row), kind, sheetClan(kind, row + 1),
                     cards);
        }
    }
    return sheet;
}

QImage cardsOnAllColours(const CardPictures& cards) {
    QImage sheet(7 * 130 + 10, 10 * 190 + 10, QImage::Format_RGB32);
    sheet.fill(SheetBackground);
    QPainter p(&sheet);
    for (int kind = 0; kind < 10; ++kind)
        for (int clan = 1; clan <= 7; ++clan)
            drawCard(p, QPoint(10 + 130 * (clan - 1), 10 + 190 * kind), kind, clan, cards);
    return sheet;
}

QImage doubled(const QImage& image) {
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage tableMock(const QImage& table, const QImage& cardBack, const QImage& clans,
                 const CardPictures& cards) {
    QImage screen = table.copy(0, 0, 978, 614).convertToFormat(QImage::Format_RGB32);
    QPainter p(&screen);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // Banners: three per clan, each 25 pixels below the one before and in front of it.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row)
            p.drawImage(QPoint(224 + 99 * col, 8 + 25 * row), clans.copy(74 * col, 0, 74, 100));

    p.setPen(Qt::white);
    p.setFont(verdana(16));
    p.drawText(QRect(35, 100, 123, 29), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Баллы: 3"));

    // Play line of three, hand of five with slot 2 raised, look-ahead column of four.
    const int line[] = {0, 5, 0};
    const int lineClans[] = {2, 5, 2};
    for (int n = 0; n < 3; ++n)
        drawCard(p, QPoint(16 + 130 * n, 172), line[n], lineClans[n], cards);
    const int hand[] = {1, 2, 3, 4, 9};
    const int handClans[] = {1, 4, 3, 2, 7};
    for (int k = 0; k < 5; ++k) {
        const bool raised = k == 1;
        drawCard(p, QPoint(16 + 130 * k, raised ? 354 : 364), hand[k], handClans[k], cards,
                 raised ? 16 : 20);
    }
    const int look[] = {7, 6, 8, 0};
    const int lookClans[] = {7, 6, 7, 4};
    for (int i = 1; i <= 4; ++i)
        drawCard(p, QPoint(688 + 5 * i, 8 + 50 * (i - 1)), look[i - 1], lookClans[i - 1], cards);

    p.drawImage(QRect(696, 364, 120, 180), cardBack);
    p.setPen(Qt::white);
    p.setFont(verdana(24));
    p.drawText(QRect(770, 505, 41, 33), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("57"));

    drawButton(p, QRect(832, 365, 127, 37), QStringLiteral("ВЗЯТЬ КАРТУ"), 13, false);
    drawButton(p, QRect(832, 405, 127, 37), QStringLiteral("Сброс руки"));
    drawButton(p, QRect(832, 445, 127, 37), QStringLiteral("Сброс руки+"));
    drawButton(p, QRect(146, 560, 37, 37), QStringLiteral("А"));
    drawButton(p, QRect(188, 560, 37, 37), QStringLiteral("Сбр"));
    drawButton(p, QRect(230, 560, 37, 37), QStringLiteral("4 "));

    const QRect log(828, 8, 146, 245);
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

/*
 * Draws a clan's crest at any size from one fixed drawing. PaintCrest moves the origin to the
 * crest's centre, scales it, paints the disc and has one helper draw the figure on top. The
 * helpers work in the disc's own units and leave pen and brush changed, which save and restore
 * undo for the caller.
 */
#include "widgets/crest.h"

#include <QPainter>
#include <QPainterPath>

namespace taviro {

namespace {

// The banners' ink and disc (art/clans.svg), whose crests are drawn in a disc of radius 9.5.
const QColor kInk(30, 22, 18);
const QColor kDisc(251, 246, 234);
constexpr double kBannerDisc = 9.5;

// A ring with a cross in it.
void Cross(QPainter& p) {
    p.setPen(QPen(kInk, 1.8));
    p.drawEllipse(QPointF(0, 0), 6.8, 6.8);
    p.setPen(QPen(kInk, 2.0));
    p.drawLine(QPointF(0, -6.5), QPointF(0, 6.5));
    p.drawLine(QPointF(-6.5, 0), QPointF(6.5, 0));
}

// A ring with two bars across it.
void TwoBars(QPainter& p) {
    p.setPen(QPen(kInk, 1.8));
    p.drawEllipse(QPointF(0, 0), 6.8, 6.8);
    p.setPen(QPen(kInk, 2.2));
    p.drawLine(QPointF(-6, -2.5), QPointF(6, -2.5));
    p.drawLine(QPointF(-6, 2.5), QPointF(6, 2.5));
}

// Four diamonds in a cross.
void Diamonds(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const auto diamond = [&p](QPointF c) {
        // Tips stop short of the middle: the upper diamond ends at -3.6 + 3.3 = -0.3.
        p.drawPolygon(QPolygonF({c + QPointF(0, -3.3), c + QPointF(3.6, 0), c + QPointF(0, 3.3),
                                 c + QPointF(-3.6, 0)}));
    };
    diamond(QPointF(0, -3.6));
    diamond(QPointF(0, 3.6));
    diamond(QPointF(-4, 0));
    diamond(QPointF(4, 0));
}

// A five-petal blossom with a light heart.
void Blossom(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (const QPointF petal : {QPointF(0, -4.2), QPointF(4, -1.3), QPointF(2.5, 3.4),
                                QPointF(-2.5, 3.4), QPointF(-4, -1.3)}) {
        p.drawEllipse(petal, 2.9, 2.9);
    }
    // Painted last, as the petals reach within about 1.3 of the centre and would cover the edge of
    // the heart.
    p.setBrush(kDisc);
    p.drawEllipse(QPointF(0, 0), 1.5, 1.5);
}

}  // namespace

bool HasCrest(int16_t clan) { return clan >= 1 && clan <= 4; }

void PaintCrest(QPainter& painter, QPointF centre, double radius, int16_t clan) {
    if (!HasCrest(clan)) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    // Pen widths scale too: radius 19 doubles everything, so the 1.2 outline becomes 2.4 wide.
    painter.scale(radius / kBannerDisc, radius / kBannerDisc);
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(kDisc);
    painter.drawEllipse(QPointF(0, 0), kBannerDisc, kBannerDisc);
    // Cross and TwoBars set only a pen and count on this for open rings.
    painter.setBrush(Qt::NoBrush);
    switch (clan) {
        case 1:
            Cross(painter);
            break;
        case 2:
            TwoBars(painter);
            break;
        case 3:
            Diamonds(painter);
            break;
        // Only clan 4 gets here, as HasCrest has turned away the rest.
        default:
            Blossom(painter);
            break;
    }
    painter.restore();
}

}  // namespace taviro

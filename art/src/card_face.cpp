#include "card_face.h"
#include "soft_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

const QColor Ink(0x1e, 0x16, 0x12);
const QColor Paper(0xef, 0xe2, 0xc2);

// In card pixels. The face leaves a pixel of air at the top and left and room for the shadow
// at the right and bottom, so all four corners stay see-through.
const QRectF FaceRect(1.0, 1.0, 94.0, 153.5);
const qreal FaceRadius = 7.0;
const QRectF WindowRect(4.5, 4.5, 88.0, 146.5);
const qreal WindowRadius = 4.0;
const QPointF ShadowOffset(1.0, 1.4);

QPainterPath rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QImage shadowLayer(QSize pixels, int scale, int blurRadius) {
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.fillPath(rounded(FaceRect.translated(ShadowOffset), FaceRadius), Qt::black);
    }
    blurAlpha(shadow, blurRadius);
    return shadow;
}

}  // namespace

QImage renderCardFace(QSvgRenderer& scene, int scale, int supersample) {
    // Everything below is in card pixels, so a 2x card has the same shapes and line weights,
    // drawn with twice the pixels.
    const int factor = scale * supersample;
    const QSize big = CardSize * factor;
    QImage canvas(big, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);

    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(0.55);
    // The blur is as wide in card pixels at every scale.
    p.drawImage(0, 0, shadowLayer(big, factor, scale * (supersample / 2 + 1)));
    p.setOpacity(1.0);

    p.scale(factor, factor);
    p.fillPath(rounded(FaceRect, FaceRadius), Paper);

    p.save();
    p.setClipPath(rounded(WindowRect, WindowRadius));
    scene.render(&p, QRectF(QPointF(0, 0), QSizeF(CardSize)));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink, 1.1));
    p.drawPath(rounded(WindowRect, WindowRadius));
    p.setPen(QPen(Ink, 1.5));
    p.drawPath(rounded(FaceRect, FaceRadius));
    p.end();

    return canvas.scaled(CardSize * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage renderOpaque(QSvgRenderer& svg, QSize size, int supersample) {
    QImage canvas(size * supersample, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&p, QRectF(canvas.rect()));
    p.end();
    return canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

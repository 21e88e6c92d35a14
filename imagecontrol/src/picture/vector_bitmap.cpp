#include "picture/vector_bitmap.h"

#include "picture/bitmap.h"
#include "pixels/budget.h"

#include <cmath>

namespace alphaimage::imaging {

bool isVectorPicture(const PictureRef& picture) {
    return picture && picture->Handle() != 0 &&
           (picture->Type() == PictureObject::Metafile ||
            picture->Type() == PictureObject::EnhancedMetafile);
}

QImage vectorBitmap(const PictureRef& picture, QSize size, const QRect& area) {
    if (!isVectorPicture(picture) || area.isEmpty() || !QRect(QPoint(0, 0), size).contains(area) ||
        !pixels::SurfaceWithinBudget(area.width(), area.height()) ||
        !pixels::PainterWithinBudget(area.width(), area.height()))
        return {};
    QImage surface(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (surface.isNull()) return {};
    // Magenta without alpha, as a device fill leaves it; the drawing keeps the alpha bytes, and
    // the platform bitmap made of it is opaque. The drawing moved by whole pixels rasterises the
    // very pixels it has in place.
    surface.fill(0x00FF00FFu);
    if (!picture->Render(surface, -area.x(), -area.y(), size.width(), size.height(), 0,
                         picture->Height(), picture->Width(), -picture->Height()))
        return {};
    return bitmapFromPlatform(std::move(surface), nullptr);
}

QRect areaShown(QSize size, const QTransform& toDevice, QSize surface) {
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible) return {};
    // Two pixels each way are what the bicubic filter reaches; one more covers rounding.
    constexpr int Reach = 3;
    const QRectF back = fromDevice.mapRect(QRectF(QPointF(0, 0), QSizeF(surface)));
    const QRectF drawing(QPointF(0, 0), QSizeF(size));
    const QRectF shown = back.adjusted(-Reach, -Reach, Reach, Reach).intersected(drawing);
    if (shown.isEmpty()) return {};
    return QRect(QPoint(static_cast<int>(std::floor(shown.left())),
                        static_cast<int>(std::floor(shown.top()))),
                 QPoint(static_cast<int>(std::ceil(shown.right())) - 1,
                        static_cast<int>(std::ceil(shown.bottom())) - 1));
}

}  // namespace alphaimage::imaging

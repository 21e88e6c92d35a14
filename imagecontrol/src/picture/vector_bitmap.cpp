#include "picture/vector_bitmap.h"

#include "pixels/bounded_cache.h"
#include "pixels/budget.h"
#include "pixels/pixel_math.h"

#include <cmath>
#include <memory>

namespace alphaimage::imaging {

namespace {

constexpr pixels::ARGB KeyColour = 0x00FF00FFu;

// A drawing kept for its picture while the picture lives: a new picture made at the address of a
// released one never finds the old one's drawing.
struct KeptDrawing {
    const PictureObject* picture = nullptr;
    std::weak_ptr<PictureObject> alive;
    QSize size;
    QRect area;
    QImage image;
};

pixels::BoundedCache<KeptDrawing>& keptDrawings() {
    static pixels::BoundedCache<KeptDrawing> kept(qsizetype{16} << 20);
    return kept;
}

}  // namespace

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
    // Magenta, as preparation fills it; the drawing writes opaque colours only. The drawing moved
    // by whole pixels rasterises the very pixels it has in place.
    surface.fill(KeyColour);
    if (!picture->Render(surface, -area.x(), -area.y(), size.width(), size.height(), 0,
                         picture->Height(), picture->Width(), -picture->Height()))
        return {};
    // Made opaque and keyed in one pass: an opaque pixel is its own premultiplied value, and a
    // keyed one is transparent.
    auto* pixel = reinterpret_cast<pixels::ARGB*>(surface.bits());
    const qsizetype count = qsizetype{area.width()} * area.height();  // rows lie one after another
    for (qsizetype i = 0; i < count; ++i)
        pixel[i] = (pixel[i] & 0x00FFFFFFu) == KeyColour ? 0u : pixel[i] | 0xFF000000u;
    return surface;
}

QImage keptVectorBitmap(const PictureRef& picture, QSize size, const QRect& area) {
    if (!isVectorPicture(picture)) return {};
    const auto same = [&](const KeptDrawing& e) {
        return e.picture == picture.get() && !e.alive.expired() && e.size == size && e.area == area;
    };
    KeptDrawing found;
    if (keptDrawings().find(same, found)) return found.image;
    QImage drawing = vectorBitmap(picture, size, area);
    // Replaces the same drawing kept by another thread meanwhile, and drawings of pictures gone.
    keptDrawings().keep(KeptDrawing{picture.get(), picture, size, area, drawing},
                        [&](const KeptDrawing& old) { return same(old) || old.alive.expired(); });
    return drawing;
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

#include "picture/vector_bitmap.h"

#include "picture/bitmap.h"
#include "picture/draw.h"
#include "pixels/bounded_cache.h"
#include "pixels/budget.h"
#include "pixels/pixel_math.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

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

// The scalable file a bitmap picture was decoded from, while the picture lives. A program holds a
// few such pictures at a time: a walk along the list finds one.
struct ScalableFile {
    const PictureObject* picture = nullptr;
    std::weak_ptr<PictureObject> alive;
    QByteArray bytes;
    LoadedPixels pixels = LoadedPixels::AsDecoded;
};

struct ScalableFiles {
    std::mutex mutex;
    std::vector<ScalableFile> files;
};

ScalableFiles& scalableFiles() {
    static ScalableFiles kept;
    return kept;
}

bool findScalableFile(const PictureRef& picture, ScalableFile& found) {
    if (!picture || picture->Type() != PictureObject::Icon) return false;
    ScalableFiles& kept = scalableFiles();
    const std::lock_guard lock(kept.mutex);
    for (const ScalableFile& file : kept.files)
        if (file.picture == picture.get() && !file.alive.expired()) {
            found = file;
            return true;
        }
    return false;
}

bool drawableWithinBudget(QSize size, const QRect& area) {
    return !area.isEmpty() && QRect(QPoint(0, 0), size).contains(area) &&
           pixels::SurfaceWithinBudget(area.width(), area.height()) &&
           pixels::PainterWithinBudget(area.width(), area.height());
}

// Decoded pixels made premultiplied as the loader that made the picture made its own.
QImage premultipliedAsLoaded(const QImage& decoded, LoadedPixels how) {
    if (how == LoadedPixels::ThroughStraight) {
        QImage straight = decoded.convertToFormat(QImage::Format_ARGB32);
        if (straight.isNull()) return {};
        for (int y = 0; y < straight.height(); ++y) {
            auto* line = reinterpret_cast<pixels::ARGB*>(straight.scanLine(y));
            pixels::premultiplyRow(line, line, straight.width());
        }
        straight.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return straight;
    }
    const QImage stored = toStorageFormat(decoded);
    QImage premultiplied =
        createBitmap(decoded.width(), decoded.height(), QImage::Format_ARGB32_Premultiplied);
    const std::optional<Canvas> canvas = canvasOn(premultiplied);
    if (stored.isNull() || !canvas) return {};
    const QRectF whole(stored.rect());
    return drawImage(*canvas, stored, whole, whole) == DrawStatus::Ok ? premultiplied : QImage();
}

}  // namespace

void keepScalableFile(const PictureRef& picture, const QByteArray& bytes, LoadedPixels pixels) {
    if (!picture || bytes.isEmpty()) return;
    ScalableFiles& kept = scalableFiles();
    const std::lock_guard lock(kept.mutex);
    std::erase_if(kept.files, [&](const ScalableFile& old) {
        return old.alive.expired() || old.picture == picture.get();
    });
    kept.files.push_back(ScalableFile{picture.get(), picture, bytes, pixels});
}

bool isScalableBitmap(const PictureRef& picture) {
    ScalableFile file;
    return findScalableFile(picture, file);
}

QImage scalableBitmap(const PictureRef& picture, QSize size, const QRect& area) {
    ScalableFile file;
    if (!drawableWithinBudget(size, area) || !findScalableFile(picture, file)) return {};
    QBuffer stream(&file.bytes);
    if (!stream.open(QIODevice::ReadOnly)) return {};
    // Qt's reader draws the part alone, the drawing moved by whole pixels: the very pixels the
    // whole drawing has there.
    QImageReader reader(&stream);
    reader.setScaledSize(size);
    reader.setScaledClipRect(area);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.size() != area.size()) return {};
    // The loader's premultiplied pixels, then the straight copy preparation makes of them.
    const QImage premultiplied = premultipliedAsLoaded(decoded, file.pixels);
    if (premultiplied.isNull()) return {};
    return convertedArea(premultiplied, premultiplied.rect(), QImage::Format_ARGB32);
}

bool isVectorPicture(const PictureRef& picture) {
    return picture && picture->Handle() != 0 &&
           (picture->Type() == PictureObject::Metafile ||
            picture->Type() == PictureObject::EnhancedMetafile);
}

QImage vectorBitmap(const PictureRef& picture, QSize size, const QRect& area) {
    if (!isVectorPicture(picture) || !drawableWithinBudget(size, area)) return {};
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
    const bool vector = isVectorPicture(picture);
    if (!vector && !isScalableBitmap(picture)) return {};
    const auto same = [&](const KeptDrawing& e) {
        return e.picture == picture.get() && !e.alive.expired() && e.size == size && e.area == area;
    };
    KeptDrawing found;
    if (keptDrawings().find(same, found)) return found.image;
    QImage drawing =
        vector ? vectorBitmap(picture, size, area) : scalableBitmap(picture, size, area);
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

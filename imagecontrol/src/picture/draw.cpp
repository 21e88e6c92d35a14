#include "picture/draw.h"

#include "picture/bitmap.h"
#include "picture/opacity_bands.h"
#include "picture/premultiplied_twin.h"
#include "pixels/budget.h"
#include "pixels/kept_images.h"
#include "resample/bicubic.h"

#include <QPainter>

#include <cmath>
#include <utility>
#include <vector>

namespace alphaimage::imaging {

namespace {

// What a premultiplied (and perhaps keyed) copy of a straight picture depends on.
struct PreparedKey {
    qint64 source = 0;  // QImage::cacheKey of the picture
    QImage::Format format = QImage::Format_Invalid;
    QRect pixels;  // the part of the picture copied
    bool keyed = false;
    ARGB key = 0;  // colour bits only
    bool operator==(const PreparedKey&) const = default;
};

pixels::KeptImages<PreparedKey>& keptPrepared() {
    static pixels::KeptImages<PreparedKey> kept;
    return kept;
}

// Beyond this shift no surface has anything to copy.
constexpr double FarShift = 1 << 30;

// The source's pixels premultiplied, through the attributes when there are any.
struct PreparedSource {
    QImage image;
    QPoint origin;             // where image's (0, 0) lies in the source image
    bool lasting = false;      // image is kept (or the caller's own lasting image), so that what
                               // the resampler derives from it may be kept too
    bool usesScratch = false;  // image borrows the thread's working buffer
};

// Working copies of card-sized pictures live in one buffer kept by the thread: a table draws many
// of them, and fresh heap blocks for each cost more than the pixel work.
QImage workingImage(QSize size, bool& usesScratch) {
    constexpr qsizetype ScratchPixels = 1 << 20;
    thread_local std::vector<ARGB> scratch;
    const qsizetype needed = qsizetype{size.width()} * size.height();
    if (needed > ScratchPixels) return QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (static_cast<qsizetype>(scratch.size()) < needed)
        scratch.resize(static_cast<size_t>(needed));
    usesScratch = true;
    return QImage(reinterpret_cast<uchar*>(scratch.data()), size.width(), size.height(),
                  size.width() * 4, QImage::Format_ARGB32_Premultiplied);
}

// The straight pixels of area premultiplied into prepared, keyed on one colour when key is set.
void premultiplyArea(const QImage& stored, const QRect& area, QImage& prepared, const ARGB* key) {
    // Whole rows of both images lie one after the other: one run over all of them, since a
    // picture made tall and thin has millions of rows.
    const bool oneRun = area.width() == stored.width() &&
                        stored.bytesPerLine() == qsizetype{stored.width()} * 4 &&
                        prepared.bytesPerLine() == qsizetype{area.width()} * 4;
    const int runs = oneRun ? 1 : area.height();
    const int runLength = oneRun ? area.width() * area.height() : area.width();
    const auto* first = reinterpret_cast<const ARGB*>(stored.constScanLine(area.y())) + area.x();
    auto* into = reinterpret_cast<ARGB*>(prepared.bits());
    const qsizetype inStep = stored.bytesPerLine() / 4, outStep = prepared.bytesPerLine() / 4;
    for (int run = 0; run < runs; ++run) {
        const ARGB* in = first + run * inStep;
        ARGB* out = into + run * outStep;
        if (key != nullptr)
            pixels::premultiplyKeyedRow(in, out, runLength, *key);
        else
            pixels::premultiplyRow(in, out, runLength);
    }
}

// False when there is no memory for the copy.
bool prepareSource(const QImage& stored, bool keepable, const QRect& area,
                   const Attributes* attributes, PreparedSource& result) {
    QImage& prepared = result.image;
    const bool recolour = attributes != nullptr && attributes->recolours();
    const bool singleKey =
        recolour && !attributes->matrix &&
        (attributes->key->low & 0x00FFFFFFu) == (attributes->key->high & 0x00FFFFFFu);
    // The straight picture premultiplied, keyed on one colour or not at all: made once and kept
    // for the next draw of the same pixels with the same key.
    const bool premultiplying =
        singleKey ? stored.format() == QImage::Format_ARGB32
                  : !recolour && stored.format() != QImage::Format_ARGB32_Premultiplied;
    const PreparedKey preparedKey{stored.cacheKey(), stored.format(), area, singleKey,
                                  singleKey ? attributes->key->low & 0x00FFFFFFu : 0u};
    if (premultiplying && keepable && keptPrepared().find(preparedKey, prepared)) {
        result.origin = area.topLeft();
        result.lasting = true;
    } else if (premultiplying &&
               FindPremultipliedTwin(stored, singleKey ? &attributes->key->low : nullptr,
                                     prepared)) {
        result.lasting = keepable;  // the picture's own premultiplied pixels: shared, not copied
    } else if (premultiplying) {
        // Kept copies own their pixels; the others borrow the thread's working buffer.
        const bool keep = keepable && qsizetype{area.width()} * area.height() * 4 <=
                                          pixels::KeptImages<PreparedKey>::LargestKept;
        prepared = keep ? QImage(area.size(), QImage::Format_ARGB32_Premultiplied)
                        : workingImage(area.size(), result.usesScratch);
        if (prepared.isNull()) return false;
        premultiplyArea(stored, area, prepared, singleKey ? &attributes->key->low : nullptr);
        if (keep) keptPrepared().keep(preparedKey, prepared);
        result.origin = area.topLeft();
        result.lasting = keep;
    } else if (recolour) {
        // One working copy: made straight, recoloured and premultiplied again in place.
        QImage straight = convertedArea(stored, area, QImage::Format_ARGB32);
        if (straight.isNull()) return false;
        const std::optional<ColourKey>& key = attributes->key;
        pixels::applyKeyAndMatrix(straight, key ? &key->low : nullptr, key ? &key->high : nullptr,
                                  attributes->matrix ? &*attributes->matrix : nullptr);
        auto* line = reinterpret_cast<ARGB*>(straight.bits());
        for (int y = 0; y < straight.height(); ++y, line += straight.bytesPerLine() / 4)
            pixels::premultiplyRow(line, line, straight.width());
        straight.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        prepared = std::move(straight);
        result.origin = area.topLeft();
    } else {
        prepared = stored;  // premultiplied already: shared, not copied
        result.lasting = keepable;
    }
    return !prepared.isNull();
}

// Blends premultiplied src over the target pixels at (x, y) (integer translation, no resampling).
void blendCopy(QImage& dst, const QImage& src, const QRect& srcArea, int dx, int dy) {
    const QRect target =
        QRect(srcArea.topLeft() + QPoint(dx, dy), srcArea.size()).intersected(dst.rect());
    if (target.isEmpty()) return;
    const QImage::Format f = dst.format();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const auto* s = reinterpret_cast<const ARGB*>(src.constScanLine(y - dy)) - dx;
        auto* d = reinterpret_cast<ARGB*>(dst.scanLine(y));
        for (int x = target.left(); x <= target.right(); ++x) {
            const ARGB p = s[x];
            if (p >= 0xFF000000u || (d[x] == 0 && f == QImage::Format_ARGB32_Premultiplied))
                d[x] = p;
            else
                d[x] = pixels::blendPixel(d[x], p, f);
        }
    }
}

// The source pixels whose centres lie inside a rectangle: what a whole-pixel copy takes.
QRect pixelsInside(const QRectF& local) {
    return QRect(QPoint(static_cast<int>(std::ceil(local.left() - 0.5)),
                        static_cast<int>(std::ceil(local.top() - 0.5))),
                 QPoint(static_cast<int>(std::ceil(local.right() - 0.5)) - 1,
                        static_cast<int>(std::ceil(local.bottom() - 0.5)) - 1));
}

// A premultiplied picture through an opacity alone (table, alphaOnlyMatrix), placed on whole
// pixels: the very pixels of the route through a working copy (made straight, alpha scaled,
// premultiplied again, then blended), made a band of rows at a time over only what the canvas
// shows (a painter's clip included), so that no copy of the whole picture is made.
void drawThroughOpacity(const Canvas& canvas, const QImage& image, const QRectF& local,
                        const QTransform& toDevice, const uint32_t table[256]) {
    const int dx = static_cast<int>(toDevice.dx()), dy = static_cast<int>(toDevice.dy());
    QRect shown = pixelsInside(local).intersected(image.rect());
    if (canvas.image != nullptr)
        shown &= canvas.image->rect().translated(-dx, -dy);
    else if (canvas.painter->hasClipping())
        shown &= canvas.painter->clipBoundingRect().toAlignedRect().translated(-dx, -dy);
    if (shown.isEmpty()) return;
    if (QPainter* const p = canvas.painter; p != nullptr) {
        p->save();
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->setTransform(toDevice, true);
        paintThroughOpacity(*p, image, shown, table);
        p->restore();
        return;
    }
    constexpr int BandPixels = 1 << 16;
    const int bandRows = std::clamp(BandPixels / shown.width(), 1, shown.height());
    QImage band(shown.width(), bandRows, QImage::Format_ARGB32_Premultiplied);
    if (band.isNull()) return;
    for (int top = shown.top(); top <= shown.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, shown.bottom() + 1 - top);
        for (int y = 0; y < rows; ++y)
            pixels::opacityRow(
                reinterpret_cast<const ARGB*>(image.constScanLine(top + y)) + shown.x(),
                reinterpret_cast<ARGB*>(band.scanLine(y)), shown.width(), table);
        blendCopy(*canvas.image, band, QRect(0, 0, band.width(), rows), shown.x() + dx, top + dy);
    }
}

// How one draw goes, worked out from its rectangles and the canvas.
struct Route {
    QRectF local;  // the source rectangle in the prepared image's pixels
    QTransform toDevice;
    Interpolation mode = Interpolation::Default;
    bool integerCopy = false;
    bool bicubic = false;
    bool lasting = false;
};

// Draws local of prepared into an image surface: a whole-pixel copy, our bicubic resampler or
// QPainter's filters. A blank target is made transparent first, or by the resampler as it draws.
DrawStatus drawOnImage(QImage& target, const QImage& prepared, const Route& r, bool& blank) {
    if (blank && !(r.bicubic && !r.integerCopy)) target.fill(0);
    const bool clear = std::exchange(blank, false);
    if (r.integerCopy) {
        // Whole pixels only: the pixels whose centres lie inside the source rectangle.
        const QRect inside = pixelsInside(r.local);
        blendCopy(target, prepared, inside.intersected(prepared.rect()),
                  static_cast<int>(r.toDevice.dx()), static_cast<int>(r.toDevice.dy()));
    } else if (r.bicubic) {
        if (!resample::drawBicubic(target, prepared, r.local, r.toDevice, r.lasting, clear))
            return DrawStatus::OverBudget;
    } else {
        const QRectF covered = r.toDevice.mapRect(r.local).intersected(QRectF(target.rect()));
        if (covered.isEmpty()) return DrawStatus::Ok;
        if (!pixels::PainterWithinBudget(static_cast<qint64>(std::ceil(covered.width())),
                                         static_cast<qint64>(std::ceil(covered.height()))))
            return DrawStatus::OverBudget;
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform, r.mode != Interpolation::NearestNeighbor);
        p.setTransform(r.toDevice);
        p.drawImage(r.local, prepared, r.local);
    }
    return DrawStatus::Ok;
}

// The bicubic resampler draws into a layer of the covered device rectangle, which the painter is
// then handed.
DrawStatus drawLayerOnPainter(QPainter& p, const QImage& prepared, const Route& r) {
    const QRectF covered = r.toDevice.mapRect(r.local);
    const bool far =
        std::fabs(covered.left()) >= FarShift || std::fabs(covered.right()) >= FarShift ||
        std::fabs(covered.top()) >= FarShift || std::fabs(covered.bottom()) >= FarShift;
    const QRect box = far ? QRect(0, 0, 1 << 30, 1 << 30) : covered.toAlignedRect();
    if (!pixels::SurfaceWithinBudget(box.width(), box.height()))
        return box.isEmpty() ? DrawStatus::Ok : DrawStatus::OutOfMemory;
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return DrawStatus::OutOfMemory;
    layer.fill(0);
    const bool drawn = resample::drawBicubic(
        layer, prepared, r.local, r.toDevice * QTransform::fromTranslate(-box.x(), -box.y()),
        r.lasting);
    if (drawn) p.drawImage(box.topLeft(), layer);
    return drawn ? DrawStatus::Ok : DrawStatus::OverBudget;
}

// Draws local of prepared through a caller's painter, leaving its state as it was.
DrawStatus drawOnPainter(QPainter& p, QImage prepared, const Route& r, bool usesScratch) {
    if (usesScratch)
        prepared = prepared.copy();  // a painter may keep what it is given beyond this call
    p.save();
    DrawStatus status = DrawStatus::Ok;
    if (r.bicubic && !r.integerCopy) {
        status = drawLayerOnPainter(p, prepared, r);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform,
                        !r.integerCopy && r.mode != Interpolation::NearestNeighbor);
        p.setTransform(r.toDevice, true);
        p.drawImage(r.local, prepared, r.local);
    }
    p.restore();
    return status;
}

bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// Draws a premultiplied picture through an opacity alone at a whole-pixel placement in bands
// (drawThroughOpacity); false, drawing nothing, for any other draw. On a painter the source
// rectangle must be whole pixels, as QPainter then copies exactly those.
bool throughOpacityInBands(const Canvas& canvas, const QImage& image, const QRectF& target,
                           const QRectF& source, const QRectF& src, const Attributes* attributes) {
    uint32_t table[256];
    if (attributes == nullptr || attributes->key || !attributes->matrix ||
        image.format() != QImage::Format_ARGB32_Premultiplied ||
        !pixels::alphaOnlyMatrix(*attributes->matrix, table))
        return false;
    const double sx = target.width() / source.width(), sy = target.height() / source.height();
    const QTransform toDevice =
        QTransform(sx, 0, 0, sy, target.x() - source.x() * sx, target.y() - source.y() * sy) *
        canvas.world;
    const bool whole = toDevice.type() <= QTransform::TxTranslate && std::isfinite(toDevice.dx()) &&
                       std::isfinite(toDevice.dy()) && toDevice.dx() == std::floor(toDevice.dx()) &&
                       toDevice.dy() == std::floor(toDevice.dy()) &&
                       std::fabs(toDevice.dx()) < FarShift && std::fabs(toDevice.dy()) < FarShift;
    const bool wholeSource =
        src.left() == std::floor(src.left()) && src.top() == std::floor(src.top()) &&
        src.right() == std::floor(src.right()) && src.bottom() == std::floor(src.bottom());
    if (!whole || (canvas.painter != nullptr && !wholeSource)) return false;
    drawThroughOpacity(canvas, image, src, toDevice, table);
    return true;
}

}  // namespace

std::optional<Canvas> canvasOn(QImage& surface) {
    const QImage::Format f = surface.format();
    if (surface.isNull() || (!isStorageFormat(f) && f != QImage::Format_RGB32)) return {};
    return Canvas{&surface, nullptr, {}, Interpolation::Default};
}

std::optional<Canvas> canvasOn(QPainter& painter) {
    if (!painter.isActive()) return {};
    return Canvas{nullptr, &painter, {}, Interpolation::Default};
}

QTransform turnedBy(float degrees) {
    return QTransform().rotate(std::fmod(static_cast<qreal>(degrees), 360.0));
}

std::unique_ptr<QPainter> painterOn(QImage& surface, const QTransform& world) {
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&surface)) return nullptr;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setTransform(world);
    return painter;
}

namespace {

// drawImage; blank is cleared once the blank image's pixels are written.
DrawStatus drawOnCanvas(const Canvas& canvas, const QImage& image, const QRectF& target,
                        const QRectF& source, const Attributes* attributes, SourcePixels pixels,
                        bool& blank) {
    if ((canvas.image == nullptr) == (canvas.painter == nullptr) || image.isNull() ||
        !finite(target) || !finite(source) || source.width() <= 0 || source.height() <= 0)
        return DrawStatus::InvalidParameter;
    if (target.width() == 0 || target.height() == 0) return DrawStatus::Ok;

    // Only the part of the source rectangle that lies on the image is drawn.
    const QRectF src = source.intersected(QRectF(image.rect()));
    if (src.isEmpty()) return DrawStatus::Ok;
    if (blank && attributes != nullptr && attributes->matrix) {
        canvas.image->fill(0);
        blank = false;
    }
    if (throughOpacityInBands(canvas, image, target, source, src, attributes))
        return DrawStatus::Ok;
    PreparedSource prepared;
    if (!prepareSource(image, pixels == SourcePixels::Owned, src.toAlignedRect(), attributes,
                       prepared))
        return DrawStatus::OutOfMemory;
    const QPoint origin = prepared.origin;

    // Source pixel space to world to device.
    const double sx = target.width() / source.width(), sy = target.height() / source.height();
    const double shiftX = source.x() - origin.x(), shiftY = source.y() - origin.y();
    const QTransform srcToDst(sx, 0, 0, sy, target.x() - shiftX * sx, target.y() - shiftY * sy);
    Route route{src.translated(-origin), srcToDst * canvas.world, canvas.interpolation};
    const QTransform& toDevice = route.toDevice;
    // Checked before any of it becomes a pixel position: a matrix that overflowed draws nothing,
    // and a whole-pixel shift beyond any surface has nothing to copy.
    for (double e : {toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), toDevice.dx(),
                     toDevice.dy()})
        if (!std::isfinite(e)) return DrawStatus::InvalidParameter;
    route.integerCopy = toDevice.type() <= QTransform::TxTranslate &&
                        toDevice.dx() == std::floor(toDevice.dx()) &&
                        toDevice.dy() == std::floor(toDevice.dy());
    if (route.integerCopy &&
        (std::fabs(toDevice.dx()) >= FarShift || std::fabs(toDevice.dy()) >= FarShift))
        return DrawStatus::Ok;
    route.bicubic = route.mode == Interpolation::HighQualityBicubic ||
                    route.mode == Interpolation::HighQuality ||
                    route.mode == Interpolation::Bicubic;
    route.lasting = prepared.lasting;
    if (canvas.image != nullptr) return drawOnImage(*canvas.image, prepared.image, route, blank);
    return drawOnPainter(*canvas.painter, prepared.image, route, prepared.usesScratch);
}

}  // namespace

DrawStatus drawImage(const Canvas& canvas, const QImage& image, const QRectF& target,
                     const QRectF& source, const Attributes* attributes, SourcePixels pixels) {
    bool blank = canvas.blank && canvas.image != nullptr;
    const DrawStatus status =
        drawOnCanvas(canvas, image, target, source, attributes, pixels, blank);
    // Nothing was drawn where the image is still blank.
    if (blank) canvas.image->fill(0);
    return status;
}

}  // namespace alphaimage::imaging

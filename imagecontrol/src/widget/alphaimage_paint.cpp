// Composition and painting: the picture is placed once per invalidation on a transparent bitmap
// of the widget's size (ComposedBitmap, premultiplied), and each paint only blends that bitmap
// through the opacity matrix, or the finished copy (RedrawCache) while AutoRedraw is on.
#include "alphaimage/alphaimage.h"
#include "picture/bitmap.h"
#include "picture/draw.h"
#include "picture/guardedstep.h"
#include "picture/sharedpixels.h"
#include "picture/vector_bitmap.h"
#include "pixels/units.h"
#include "resample/bands.h"
#include "widget/alphaimage_p.h"

#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace alphaimage {

namespace {

double roundHalfEven(double value) { return std::nearbyint(value); }

// Paints rows [first, end) of a composition being made, as soon as its draw has finished them:
// set on the calling thread by a paint that composes (pvPaintControl), for the composition of
// that instance alone.
using RowsPainter = std::function<void(const QImage& composed, int first, int end)>;

struct RowsPainterFor {
    const void* instance = nullptr;
    const RowsPainter* paint = nullptr;
};

RowsPainterFor& rowsPainter() {
    thread_local RowsPainterFor set;
    return set;
}

class PaintingRows {
public:
    PaintingRows(const void* instance, const RowsPainter* painter) : m_outer(rowsPainter()) {
        rowsPainter() = {instance, painter};
    }
    ~PaintingRows() { rowsPainter() = m_outer; }
    PaintingRows(const PaintingRows&) = delete;
    PaintingRows& operator=(const PaintingRows&) = delete;

private:
    RowsPainterFor m_outer;
};

// The surface a new composition is drawn on, its pixels not yet written (a blank canvas): the last
// composition's own memory when it is of the same size and nothing else holds it (a composition
// kept for other instances, a layered window's copy), so that an animation does not take and fault
// in fresh pages at every frame; otherwise a new one, the last dropped first. Null pixels beyond
// the surface limit or without memory.
std::unique_ptr<QImage> compositionSurface(std::unique_ptr<QImage> last, QSize device) {
    if (last && last->size() == device && last->format() == QImage::Format_ARGB32_Premultiplied &&
        last->isDetached())
        return last;
    last.reset();
    return std::make_unique<QImage>(
        imaging::blankBitmap(device.width(), device.height(), QImage::Format_ARGB32_Premultiplied));
}

// A painter restores what it was given even when a step in between fails.
class PainterState {
public:
    explicit PainterState(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterState() { m_painter.restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& m_painter;
};

}  // namespace

int32_t AlphaImagePrivate::pvInnerWidth() const {
    return static_cast<int32_t>(roundHalfEven(m_site->InnerWidth()));
}

int32_t AlphaImagePrivate::pvInnerHeight() const {
    return static_cast<int32_t>(roundHalfEven(m_site->InnerHeight()));
}

QSize AlphaImagePrivate::pvDeviceSize(qreal ratio) const {
    const int32_t W = pvInnerWidth();
    const int32_t H = pvInnerHeight();
    if (ratio == 1.0) return {W, H};
    // Rounded up, so the widget's last row and column of device pixels are covered too; the
    // tolerance keeps 97 x 1.5 = 145.5 from reaching 146 through a rounding error.
    auto device = [ratio](int32_t logical) {
        return static_cast<int>(std::ceil(logical * ratio - 1e-6));
    };
    return {device(W), device(H)};
}

// Everything a composition without an OwnerDraw handler depends on, for finding it made already.
sharedpixels::ComposedSettings AlphaImagePrivate::pvComposedSettings(QSize device,
                                                                     qreal ratio) const {
    const int32_t W = pvInnerWidth();
    const int32_t H = pvInnerHeight();
    const float absZoom = std::fabs(m_zoom);
    return {PictureBitmap.cacheKey(),
            PictureKey.has_value(),
            PictureKey.value_or(0),
            PictureKey.value_or(0),
            W,
            H,
            device.width(),
            device.height(),
            ratio,
            m_pictureRatio,
            absZoom > MinimumZoom && !m_stretch ? absZoom : 1.0,
            m_rotation,
            m_stretch};
}

bool AlphaImagePrivate::pvPrepareBitmap() {
    return loader().pvGuarded([&]() -> bool {
        // On a screen of ratio r the bitmap holds r times the pixels each way and everything is
        // drawn through a scale by r, so the client rectangle, the OwnerDraw handler and the
        // placement below all stay in the widget's own pixels.
        const qreal ratio = m_site->DevicePixelRatio();
        if (!(ratio > 0.0 && ratio <= 8.0)) return false;
        const QSize device = pvDeviceSize(ratio);
        // Without an OwnerDraw handler the composition depends on the settings alone, and
        // another instance may have made it already.
        const bool ownerDrawn =
            q->isSignalConnected(QMetaMethod::fromSignal(&AlphaImage::OwnerDraw));
        // A prepared picture carries a colour key at most, never a matrix.
        const bool shared = !PictureBitmap.isNull() && !ownerDrawn && pvPlacedAsDefault();
        sharedpixels::ComposedSettings settings;
        if (shared) {
            settings = pvComposedSettings(device, ratio);
            QImage kept;
            if (sharedpixels::FindComposed(settings, kept)) {
                ComposedBitmap = std::make_unique<QImage>(std::move(kept));
                m_composedRatio = ratio;
                return true;
            }
        }
        // The composition made for other settings is not shown in place of this one, whatever
        // becomes of it, and is not held while its successor is made: its memory is reused when
        // nothing else holds it and the size is the same, every pixel written anew.
        std::unique_ptr<QImage> last = std::move(ComposedBitmap);
        pvRequireSurface(device.width(), device.height());
        auto bitmap = compositionSurface(std::move(last), device);
        if (bitmap->isNull()) return false;
        imaging::Canvas canvas{
            bitmap.get(), nullptr, {}, imaging::Interpolation::HighQualityBicubic, true};
        const auto r = static_cast<float>(ratio);
        if (ratio != 1.0) canvas.world = canvas.world * QTransform::fromScale(r, r);
        if (ownerDrawn) {
            bitmap->fill(0);  // the handler draws on a transparent bitmap
            canvas.blank = false;
        }
        // The picture is the composition's last step: the rows its draw finishes are final.
        std::optional<resample::FinishedRows> finished;
        if (const RowsPainter* paint = rowsPainter().paint;
            paint != nullptr && rowsPainter().instance == this) {
            const QImage& composed = *bitmap;
            finished.emplace(bitmap->bits(), [paint, &composed](int first, int end) {
                (*paint)(composed, first, end);
            });
        }

        bool drawn = false;  // every pixel written by the picture's draw
        if (!pvDrawClient(bitmap, canvas, ownerDrawn, ratio, drawn)) return false;
        if (bitmap && canvas.blank && !drawn) bitmap->fill(0);
        if (shared && bitmap) sharedpixels::KeepComposed(settings, *bitmap);
        ComposedBitmap = std::move(bitmap);
        m_composedRatio = ratio;
        return true;
    });
}

// The OwnerDraw handler's drawing, then the picture in the client rectangle it leaves; drawn
// tells whether the picture's draw wrote every pixel. A designer shows the outline instead of
// an empty bitmap, so bitmap may come back null.
bool AlphaImagePrivate::pvDrawClient(std::unique_ptr<QImage>& bitmap, imaging::Canvas& canvas,
                                     bool ownerDrawn, qreal ratio, bool& drawn) {
    int32_t clientLeft = 0;
    int32_t clientTop = 0;
    int32_t clientWidth = pvInnerWidth();
    int32_t clientHeight = pvInnerHeight();
    if (ownerDrawn) {
        // The handler's painter ends before the picture is drawn over what it drew.
        const std::unique_ptr<QPainter> painter = imaging::painterOn(*bitmap, canvas.world);
        if (!painter) return false;
        emit q->OwnerDraw(painter.get(), clientLeft, clientTop, clientWidth, clientHeight,
                          PictureBitmap.isNull() ? nullptr : &PictureBitmap);
    }

    pvPlaceInClient(clientLeft, clientTop, clientWidth, clientHeight);
    drawn = false;
    if (clientWidth < 1 || clientHeight < 1) return true;
    if (PictureBitmap.isNull()) {
        if (!m_site->IsRunMode()) bitmap.reset();
        return true;
    }
    if (!pvDrawPicture(canvas, ratio, clientLeft, clientTop, clientWidth, clientHeight))
        return false;
    drawn = true;
    return true;
}

// Places the prepared picture on the composed bitmap within the client rectangle the OwnerDraw
// handler left: zoomed, turned and centred, or stretched over it.
bool AlphaImagePrivate::pvDrawPicture(imaging::Canvas& canvas, qreal ratio, int32_t clientLeft,
                                      int32_t clientTop, int32_t clientWidth,
                                      int32_t clientHeight) {
    const auto r = static_cast<float>(ratio);
    const auto iw = static_cast<float>(PictureBitmap.width());
    const auto ih = static_cast<float>(PictureBitmap.height());
    // The picture's size in pixels of the widget; its bitmap may hold more (an @2x
    // picture), and all of them are sampled.
    const float lw = m_pictureRatio == 1.0 ? iw : static_cast<float>(iw / m_pictureRatio);
    const float lh = m_pictureRatio == 1.0 ? ih : static_cast<float>(ih / m_pictureRatio);
    const float absZoom = std::fabs(m_zoom);
    const double z = absZoom > MinimumZoom && !m_stretch ? absZoom : 1.0;
    const auto centreX = static_cast<float>(clientWidth / 2.0 / z);
    const auto centreY = static_cast<float>(clientHeight / 2.0 / z);
    const auto zoom = static_cast<float>(z);
    // A turn or zoom that is not a number places nothing.
    for (const float v : {m_rotation, centreX, centreY, zoom})
        if (!std::isfinite(v)) return false;
    // The scale to device pixels goes after the placement below, as its last step. Appended in
    // this order: a point p lands at z * rot(p) + (ClientWidth / 2, ClientHeight / 2).
    QTransform& world = canvas.world;
    if (ratio != 1.0) world = world * QTransform::fromScale(1.0f / r, 1.0f / r);
    world = world * imaging::turnedBy(m_rotation);
    world = world * QTransform::fromTranslate(centreX, centreY);
    world = world * QTransform::fromScale(zoom, zoom);
    if (ratio != 1.0) world = world * QTransform::fromScale(r, r);
    clientLeft = static_cast<int32_t>(roundHalfEven(clientLeft - clientWidth / 2.0));
    clientTop = static_cast<int32_t>(roundHalfEven(clientTop - clientHeight / 2.0));
    const std::optional<imaging::Attributes> key =
        PictureKey ? std::optional(imaging::Attributes::keyedOn(*PictureKey)) : std::nullopt;
    const imaging::Attributes* attributes = key ? &*key : nullptr;
    const QRectF target =
        m_stretch
            ? QRectF(static_cast<float>(clientLeft), static_cast<float>(clientTop),
                     static_cast<float>(clientWidth), static_cast<float>(clientHeight))
            : QRectF(static_cast<float>((clientWidth - static_cast<double>(lw)) / 2.0 + clientLeft),
                     static_cast<float>((clientHeight - static_cast<double>(lh)) / 2.0 + clientTop),
                     lw, lh);
    imaging::DrawStatus status = imaging::DrawStatus::Ok;
    if (!pvDrawVector(canvas, target, z * ratio, status))
        status = imaging::drawImage(canvas, PictureBitmap, target, QRectF(PictureBitmap.rect()),
                                    attributes);
    if (status == imaging::DrawStatus::OverBudget) pvRaiseOverBudget();
    return status == imaging::DrawStatus::Ok;
}

namespace {

// A drawing's pixels to the device at one device pixel per pixel: the turn of toDevice exactly as
// turnedBy makes it, without the rounding its product of scales leaves (a scale a hair below 1
// would be drawn as a reduction), and its shift rounded to 1/65536 of a pixel, so that a placement
// on whole pixels is one.
QTransform oneToOne(const QTransform& toDevice, float degrees) {
    const QTransform turn = imaging::turnedBy(degrees);
    const auto shift = [](double d) { return std::nearbyint(d * 65536.0) / 65536.0; };
    return QTransform(turn.m11(), turn.m12(), turn.m21(), turn.m22(), shift(toDevice.dx()),
                      shift(toDevice.dy()));
}

}  // namespace

// A vector picture, or a bitmap decoded from an SVG file, shown at another size than its prepared
// bitmap is drawn again from its vectors at the size it takes on the device, only as far as it
// lands on the composition (a drawing kept from an earlier composition serves), and that drawing
// is placed and turned pixel for pixel: a vector picture's keyed already, the decoded bitmap's
// keyed as its prepared bitmap is, so that it shows what the file decoded at that size would.
// False, drawing nothing, for any other picture, or beyond the work budget: its prepared bitmap
// is then resampled as any picture is.
bool AlphaImagePrivate::pvDrawVector(const imaging::Canvas& canvas, const QRectF& target,
                                     double scale, imaging::DrawStatus& status) {
    const QSize drawn = pvVectorSize(target.size() * scale);
    if (drawn.isEmpty() || canvas.image == nullptr) return false;
    const double sx = target.width() / drawn.width(), sy = target.height() / drawn.height();
    const QTransform toDevice = QTransform(sx, 0, 0, sy, target.x(), target.y()) * canvas.world;
    const QRect area = imaging::areaShown(drawn, toDevice, canvas.image->size());
    // Kept between compositions, so that a turn or an opacity draws no vectors; what the turn
    // derives from it may be kept too.
    const QImage vector = imaging::keptVectorBitmap(m_picture, drawn, area);
    if (vector.isNull()) return false;
    imaging::Canvas placed = canvas;
    placed.world = oneToOne(QTransform::fromTranslate(area.x(), area.y()) * toDevice, m_rotation);
    const QRectF whole(vector.rect());
    const std::optional<imaging::Attributes> key =
        PictureKey && !imaging::isVectorPicture(m_picture)
            ? std::optional(imaging::Attributes::keyedOn(*PictureKey))
            : std::nullopt;
    status = imaging::drawImage(placed, vector, whole, whole, key ? &*key : nullptr);
    return true;
}

QSize AlphaImagePrivate::pvVectorSize(QSizeF device) const {
    if (!(device.width() < 1e9 && device.height() < 1e9)) return {};
    const QSize size(static_cast<int>(std::lround(device.width())),
                     static_cast<int>(std::lround(device.height())));
    // At its own size the prepared bitmap is that drawing already; asked first, so that a picture
    // shown at its own size (every card of a table) never looks for a scalable file.
    if (size == PictureBitmap.size() || size.width() < 1 || size.height() < 1) return {};
    return imaging::isVectorPicture(m_picture) || imaging::isScalableBitmap(m_picture) ? size
                                                                                       : QSize();
}

bool AlphaImagePrivate::pvPrepareAttribs(float opacity) {
    return loader().pvGuarded([&]() -> bool {
        pixels::ColourMatrix matrix{};
        matrix.m[0][0] = 1.0f;
        matrix.m[1][1] = 1.0f;
        matrix.m[2][2] = 1.0f;
        matrix.m[3][3] = opacity;
        matrix.m[4][4] = 1.0f;
        OpacityAttributes = imaging::Attributes{std::nullopt, matrix};
        m_attributesOpacity = opacity;
        return true;
    });
}

bool AlphaImagePrivate::pvPaintControl(const std::optional<imaging::Canvas>& surface) {
    return loader().pvGuarded([&]() -> bool {
        // A matrix that keeps every pixel as it is would cost two conversions per paint for
        // nothing: drawing without it gives the same pixels.
        const auto attributes = [&]() -> const imaging::Attributes* {
            return !OpacityAttributes || m_attributesOpacity == 1.0f ? nullptr
                                                                     : &*OpacityAttributes;
        };
        // Whole rows of a composition of the widget's own size, painted as they are.
        const auto paintRows = [&](const QImage& composed, int first, int end) {
            const QRectF rows(0, first, composed.width(), end - first);
            return imaging::drawImage(*surface, composed, rows, rows, attributes()) ==
                   imaging::DrawStatus::Ok;
        };
        // Rows painted as the composition was made.
        struct Painted {
            std::vector<std::pair<int, int>> rows;
            bool ok = true;
        } painted;
        if (!Prepared) {
            // Marked first: a preparation that fails is not retried at every paint.
            Prepared = true;
            pvPrepareAttribs(m_opacity);
            // Onto a painter at one device pixel per pixel, the composition's rows are painted
            // as its draw finishes them, while its later rows are still being drawn.
            const bool asFinished = surface && surface->painter != nullptr &&
                                    m_site->DevicePixelRatio() == 1.0 &&
                                    m_site->InnerWidth() == static_cast<float>(pvInnerWidth()) &&
                                    m_site->InnerHeight() == static_cast<float>(pvInnerHeight());
            std::optional<RowsPainter> paint;
            if (asFinished)
                paint.emplace([&painted, &paintRows](const QImage& composed, int first, int end) {
                    painted.ok = paintRows(composed, first, end) && painted.ok;
                    painted.rows.emplace_back(first, end);
                });
            const PaintingRows scope(this, paint ? &*paint : nullptr);
            pvPrepareBitmap();
        }
        if (!ComposedBitmap || !surface) return false;
        float w = m_site->InnerWidth();
        float h = m_site->InnerHeight();
        // Above ratio 1 the surface is a copy of the same resolution (RedrawCache): pixel for
        // pixel.
        if (m_composedRatio != 1.0) {
            w = static_cast<float>(ComposedBitmap->width());
            h = static_cast<float>(ComposedBitmap->height());
        }
        const QRectF all(0.0f, 0.0f, w, h);
        if (painted.rows.empty())
            return imaging::drawImage(*surface, *ComposedBitmap, all, all, attributes()) ==
                   imaging::DrawStatus::Ok;
        // The rows not painted yet.
        std::sort(painted.rows.begin(), painted.rows.end());
        int next = 0;
        for (const auto& [first, end] : painted.rows) {
            if (first > next) painted.ok = paintRows(*ComposedBitmap, next, first) && painted.ok;
            next = std::max(next, end);
        }
        if (next < ComposedBitmap->height())
            painted.ok = paintRows(*ComposedBitmap, next, ComposedBitmap->height()) && painted.ok;
        return painted.ok;
    });
}

bool AlphaImagePrivate::pvPaintControl(QImage* surface) {
    return pvPaintControl(surface != nullptr ? imaging::canvasOn(*surface) : std::nullopt);
}

bool AlphaImagePrivate::pvPaintControl(QPainter* surface) {
    if (m_site->DevicePixelRatio() != 1.0 || m_composedRatio != 1.0) {
        if (!Prepared) {
            Prepared = true;
            pvPrepareBitmap();
            pvPrepareAttribs(m_opacity);
        }
        if (m_composedRatio != 1.0) return surface != nullptr && pvPaintDevicePixels(*surface);
    }
    return pvPaintControl(surface != nullptr ? imaging::canvasOn(*surface) : std::nullopt);
}

bool AlphaImagePrivate::pvPaintDevicePixels(QPainter& surface) {
    return loader().pvGuarded([&]() -> bool {
        if (!ComposedBitmap) return false;
        const QImage& pixels = *ComposedBitmap;
        // A view of the same pixels, told its resolution, so that Qt maps it 1:1 onto a device
        // of that ratio instead of resampling.
        QImage view(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                    pixels.format());
        view.setDevicePixelRatio(m_composedRatio);
        PainterState state(surface);
        surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The opacity matrix multiplies every alpha by Opacity; on premultiplied pixels that is
        // what the painter's opacity does.
        surface.setOpacity(m_opacity);
        surface.drawImage(QPointF(0, 0), view);
        return true;
    });
}

void AlphaImagePrivate::pvPaintHandler(QPainter& surface) {
    loader().pvGuarded([&] {
        // Moved to a screen of another ratio (or the ratio changed): everything made for the old
        // one is made again, once.
        const qreal ratio = m_site->DevicePixelRatio();
        if (ratio != m_composedRatio && ComposedBitmap) {
            Prepared = false;
            RedrawCache = QImage();
        }
        bool painted = false;
        if (m_autoRedraw) {
            bool cached = !RedrawCache.isNull();
            if (!cached) {
                QImage cache;
                const QSize device = pvDeviceSize(ratio);
                if (loader().pvCreateDib(device.width(), device.height(), cache)) {
                    cache.setDevicePixelRatio(ratio);
                    RedrawCache = std::move(cache);
                    cached = pvPaintControl(&RedrawCache);
                }
            }
            if (cached) {
                PainterState state(surface);
                surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
                surface.drawImage(0, 0, RedrawCache);
                painted = true;
            }
        } else {
            painted = pvPaintControl(&surface);
        }
        if (!painted) {
            // Nothing could be shown: drop the copy and draw the outline (visible in a designer).
            RedrawCache = QImage();
            m_site->DrawFrame(surface);
        }
        if (QWidget* own = m_site->OwnWindow()) q->GdipUpdateLayeredWindow(own);
        QWidget* container = m_site->ContainerWindow();
        if (container != nullptr && container->isWindow() &&
            container->testAttribute(Qt::WA_TranslucentBackground))
            q->GdipUpdateLayeredWindow(container);
    });
}

void AlphaImage::paintEvent(QPaintEvent* event) {
    QPainter painter(d->m_site->PaintSurface());
    // Only what the paint asks for is blended through the opacity (Qt clips to it as well); a paint
    // of the whole widget needs no clip of ours.
    if (event != nullptr && d->m_site->PaintSurface() == this && !event->rect().contains(rect()))
        painter.setClipRect(event->rect());
    d->m_painting = true;
    d->pvPaintHandler(painter);
    d->m_painting = false;
}

void AlphaImagePrivate::pvInvalidate() {
    Prepared = false;
    RedrawCache = QImage();
    // A write from inside a paint (an OwnerDraw handler) cannot repaint at once: ask for the next
    // one.
    if (m_painting)
        q->update();
    else
        m_site->RepaintNow();
}

void AlphaImage::Refresh() {
    d->loader().pvGuarded([&] {
        d->RedrawCache = QImage();
        if (!d->m_autoRedraw) {
            d->m_site->RepaintNow();
            return;
        }
        QImage cache;
        const qreal ratio = d->m_site->DevicePixelRatio();
        const QSize device = d->pvDeviceSize(ratio);
        if (!d->loader().pvCreateDib(device.width(), device.height(), cache)) return;
        cache.setDevicePixelRatio(ratio);
        d->RedrawCache = std::move(cache);
        d->pvPaintControl(&d->RedrawCache);
        d->m_site->RepaintNow();
    });
}

void AlphaImage::Repaint() {
    d->loader().pvGuarded([&] {
        if (!d->Prepared) return;
        d->pvPrepareBitmap();
        d->pvPrepareAttribs(d->m_opacity);
        Refresh();
    });
}

void AlphaImagePrivate::pvResizeToPicture() {
    if (PictureBitmap.isNull()) return;
    auto iw = static_cast<float>(PictureBitmap.width());
    auto ih = static_cast<float>(PictureBitmap.height());
    if (m_pictureRatio != 1.0) {
        iw = static_cast<float>(iw / m_pictureRatio);
        ih = static_cast<float>(ih / m_pictureRatio);
    }
    const auto unit = static_cast<ScaleUnit>(ContainerScaleMode);
    const float absZoom = std::fabs(m_zoom);
    // A refused extent (an absurd zoom) leaves the widget as it is.
    m_site->SetExtent(m_site->ConvertX(absZoom * iw, ScaleUnit::Pixel, unit),
                      m_site->ConvertY(absZoom * ih, ScaleUnit::Pixel, unit));
}

namespace {

// The device pixels that widget pixel (x, y) covers at a ratio: [first, last) each way.
QRect devicePixels(int32_t x, int32_t y, qreal ratio) {
    auto edge = [ratio](double at) {
        return static_cast<int>(std::clamp(std::floor(at * ratio), -1e9, 1e9));
    };
    const int left = edge(x), top = edge(y);
    return QRect(QPoint(left, top), QPoint(std::max(edge(x + 1.0), left + 1) - 1,
                                           std::max(edge(y + 1.0), top + 1) - 1));
}

}  // namespace

uint32_t AlphaImage::PixelARGB(int32_t x, int32_t y) {
    if (!d->ComposedBitmap) d->pvPrepareBitmap();
    if (!d->ComposedBitmap) return 0;
    if (d->m_composedRatio != 1.0) {
        // The device pixel under the widget pixel's centre.
        const double at = std::floor((x + 0.5) * d->m_composedRatio);
        const double down = std::floor((y + 0.5) * d->m_composedRatio);
        if (!(std::fabs(at) < 1e9 && std::fabs(down) < 1e9)) return 0;
        x = static_cast<int32_t>(at);
        y = static_cast<int32_t>(down);
    }
    return imaging::readPixel(*d->ComposedBitmap, x, y).value_or(0);
}

void AlphaImage::SetPixelARGB(int32_t x, int32_t y, uint32_t argb) {
    if (!d->ComposedBitmap) d->pvPrepareBitmap();
    if (!d->ComposedBitmap) return;
    if (d->m_composedRatio == 1.0) {
        imaging::writePixel(*d->ComposedBitmap, x, y, argb);
        return;
    }
    // The whole widget pixel: every device pixel it covers.
    const QRect block = devicePixels(x, y, d->m_composedRatio);
    for (int dy = block.top(); dy <= block.bottom(); ++dy)
        for (int dx = block.left(); dx <= block.right(); ++dx)
            imaging::writePixel(*d->ComposedBitmap, dx, dy, argb);
}

}  // namespace alphaimage

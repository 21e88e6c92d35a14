// Composition and painting: the picture is placed once per invalidation on a transparent bitmap
// of the widget's size (ComposedBitmap, premultiplied), and each paint only blends that bitmap
// through the opacity matrix, or the finished copy (RedrawCache) while AutoRedraw is on.
#include "alphaimage/alphaimage.h"
#include "gdip.h"
#include "guardedstep.h"
#include "units.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace alphaimage {

using namespace gdip;

namespace {

// Zooms this close to 0 would blow the drawing space up; they draw at the picture's own size.
constexpr float MinimumZoom = 0.0001f;

// nearbyint follows the current rounding mode, by default to nearest with ties to the even number:
// 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value) { return std::nearbyint(value); }

// A painter restores what it was given even when a step in between fails.
class PainterState {
public:
    explicit PainterState(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterState() { m_painter.restore(); }
    // A copy would call restore() a second time for a single save() and unbalance the painter's
    // state stack.
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& m_painter;
};

}  // namespace

// The site measures in fractions; bitmaps need whole pixels. Composition and the redraw cache both
// take their size from here, so the two agree.
int32_t AlphaImage::pvInnerWidth() const {
    return static_cast<int32_t>(roundHalfEven(m_site->InnerWidth()));
}

int32_t AlphaImage::pvInnerHeight() const {
    return static_cast<int32_t>(roundHalfEven(m_site->InnerHeight()));
}

// Builds the new composition in a local bitmap and swaps it in at the end, so a step that returns
// false leaves the former ComposedBitmap in place. A successful run discards pixels written by
// SetPixelARGB.
bool AlphaImage::pvPrepareBitmap() {
    return pvGuarded([&]() -> bool {
        const int32_t W = pvInnerWidth();
        const int32_t H = pvInnerHeight();
        GpBitmap* created = nullptr;
        if (GdipCreateBitmapFromScan0(W, H, W * 4, PixelFormat32bppPARGB, nullptr, &created) != Ok)
            return false;
        BitmapPtr bitmap(created);
        GpGraphics* context = nullptr;
        if (GdipGetImageGraphicsContext(bitmap.get(), &context) != Ok) return false;
        GraphicsPtr graphics(context);
        if (GdipSetInterpolationMode(graphics.get(), InterpolationModeHighQualityBicubic) != Ok)
            return false;

        // The area the picture is centred in or stretched to, starting as the whole bitmap. The
        // values are tested again after the signal: a width or height below 1 skips the picture
        // but still keeps what the handler drew.
        int32_t clientLeft = 0;
        int32_t clientTop = 0;
        int32_t clientWidth = W;
        int32_t clientHeight = H;
        // Emitted before any transform is set, so a handler draws in plain bitmap pixels and its
        // drawing lies under the picture. PictureBitmap is read afresh afterwards.
        emit OwnerDraw(graphics.get(), clientLeft, clientTop, clientWidth, clientHeight,
                       PictureBitmap.get());

        if (clientWidth >= 1 && clientHeight >= 1) {
            if (!PictureBitmap) {
                // A designer shows the outline instead of an empty bitmap.
                if (!m_site->IsRunMode()) {
                    // The context draws into the bitmap, so it goes first. The null bitmap then
                    // replaces ComposedBitmap below, which makes pvPaintControl return false and
                    // pvPaintHandler draw the frame.
                    graphics.reset();
                    bitmap.reset();
                }
            } else {
                float iw = 0.0f;
                float ih = 0.0f;
                if (GdipGetImageDimension(PictureBitmap.get(), &iw, &ih) != Ok) return false;
                const float absZoom = std::fabs(m_zoom);
                // The sign of the zoom is dropped: -2 draws like 2. Stretching ignores the zoom,
                // as the target rectangle already sets the size.
                const double z = absZoom > MinimumZoom && !m_stretch ? absZoom : 1.0;
                // Appended in this order: a point p lands at z * rot(p) + (ClientWidth / 2,
                // ClientHeight / 2).
                if (GdipRotateWorldTransform(graphics.get(), m_rotation, MatrixOrderAppend) != Ok ||
                    GdipTranslateWorldTransform(
                        graphics.get(), static_cast<float>(clientWidth / 2.0 / z),
                        static_cast<float>(clientHeight / 2.0 / z), MatrixOrderAppend) != Ok ||
                    GdipScaleWorldTransform(graphics.get(), static_cast<float>(z),
                                            static_cast<float>(z), MatrixOrderAppend) != Ok)
                    return false;
                // The origin now lies at the centre of the area, so the corner is restated
                // relative to it: 0 with a width of 200 becomes -100, and with a width of 101,
                // -50.5 rounds to -50.
                clientLeft = static_cast<int32_t>(roundHalfEven(clientLeft - clientWidth / 2.0));
                clientTop = static_cast<int32_t>(roundHalfEven(clientTop - clientHeight / 2.0));
                GpStatus status;
                if (m_stretch) {
                    status = GdipDrawImageRectRect(
                        graphics.get(), PictureBitmap.get(), static_cast<float>(clientLeft),
                        static_cast<float>(clientTop), static_cast<float>(clientWidth),
                        static_cast<float>(clientHeight), 0.0f, 0.0f, iw, ih, UnitPixel,
                        PictureKey.get());
                } else {
                    // Centres the picture on the origin at its own size and leaves the zoom to the
                    // transform. Width 200 and a picture 50 wide give 75 - 100 = -25, so it spans
                    // -25 to 25.
                    const double x = (clientWidth - static_cast<double>(iw)) / 2.0 + clientLeft;
                    const double y = (clientHeight - static_cast<double>(ih)) / 2.0 + clientTop;
                    status =
                        GdipDrawImageRectRect(graphics.get(), PictureBitmap.get(),
                                              static_cast<float>(x), static_cast<float>(y), iw, ih,
                                              0.0f, 0.0f, iw, ih, UnitPixel, PictureKey.get());
                }
                if (status != Ok) return false;
            }
        }
        graphics.reset();
        // The two are equal only when both are null, and then there is nothing to replace.
        if (bitmap != ComposedBitmap) ComposedBitmap = std::move(bitmap);
        return true;
    });
}

// An identity matrix except for the alpha factor: colours stay, and an opacity of 0.5 halves each
// pixel's alpha.
bool AlphaImage::pvPrepareAttribs(float opacity) {
    return pvGuarded([&]() -> bool {
        GpImageAttributes* created = nullptr;
        if (GdipCreateImageAttributes(&created) != Ok) return false;
        ImageAttributesPtr attributes(created);
        ColorMatrix matrix{};
        matrix.m[0][0] = 1.0f;
        matrix.m[1][1] = 1.0f;
        matrix.m[2][2] = 1.0f;
        matrix.m[3][3] = opacity;
        matrix.m[4][4] = 1.0f;
        if (GdipSetImageAttributesColorMatrix(attributes.get(), ColorAdjustTypeDefault, true,
                                              &matrix, &matrix, ColorMatrixFlagsDefault) != Ok)
            return false;
        OpacityAttributes = std::move(attributes);
        // Recorded only once the attributes are in place, so it describes the ones held;
        // pvPaintControl relies on it to skip a matrix of opacity 1.
        m_attributesOpacity = opacity;
        return true;
    });
}

// The other two overloads end here. The first call after an invalidation composes; later ones only
// blend. Because Prepared is set before composing, a write from an OwnerDraw handler can clear it
// again and have the next paint compose anew.
bool AlphaImage::pvPaintControl(GpGraphics* surface) {
    return pvGuarded([&]() -> bool {
        if (!Prepared) {
            // Marked first: a preparation that fails is not retried at every paint.
            Prepared = true;
            pvPrepareBitmap();
            pvPrepareAttribs(m_opacity);
        }
        if (!ComposedBitmap || surface == nullptr) return false;
        const float w = m_site->InnerWidth();
        const float h = m_site->InnerHeight();
        // A matrix that keeps every pixel as it is would cost two conversions per paint for
        // nothing: drawing without it gives the same pixels.
        const GpImageAttributes* attributes =
            OpacityAttributes && m_attributesOpacity == 1.0f ? nullptr : OpacityAttributes.get();
        return GdipDrawImageRectRect(surface, ComposedBitmap.get(), 0.0f, 0.0f, w, h, 0.0f, 0.0f, w,
                                     h, UnitPixel, attributes) == Ok;
    });
}

// A context that cannot be made is passed on as null, which the overload above answers with false.
bool AlphaImage::pvPaintControl(QImage* surface) {
    GpGraphics* context = nullptr;
    GraphicsPtr graphics(GdipCreateFromHDC(surface, &context) == Ok ? context : nullptr);
    return pvPaintControl(graphics.get());
}

bool AlphaImage::pvPaintControl(QPainter* surface) {
    GpGraphics* context = nullptr;
    GraphicsPtr graphics(GdipCreateFromHDC(surface, &context) == Ok ? context : nullptr);
    return pvPaintControl(graphics.get());
}

void AlphaImage::pvPaintHandler(QPainter& surface) {
    pvGuarded([&] {
        bool painted = false;
        if (m_autoRedraw) {
            bool cached = !RedrawCache.isNull();
            if (!cached) {
                QImage cache;
                if (pvCreateDib(pvInnerWidth(), pvInnerHeight(), cache)) {
                    RedrawCache = std::move(cache);
                    // The opacity is already applied in the cache, so drawing it below needs no
                    // attributes.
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
        if (QWidget* own = m_site->OwnWindow()) GdipUpdateLayeredWindow(own);
        QWidget* container = m_site->ContainerWindow();
        if (container != nullptr && container->isWindow() &&
            container->testAttribute(Qt::WA_TranslucentBackground))
            GdipUpdateLayeredWindow(container);
    });
}

void AlphaImage::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(m_site->PaintSurface());
    // Tells pvInvalidate that a paint is running, so that it schedules an update instead of
    // repainting inside this one.
    m_painting = true;
    pvPaintHandler(painter);
    m_painting = false;
}

void AlphaImage::pvInvalidate() {
    Prepared = false;
    RedrawCache = QImage();
    // A write from inside a paint (an OwnerDraw handler) cannot repaint at once: ask for the next
    // one.
    if (m_painting)
        update();
    else
        m_site->RepaintNow();
}

// Copies the existing composition anew without clearing Prepared, so pixels set by SetPixelARGB
// survive and become visible. If the surface cannot be made, the cache stays empty and the next
// paint tries again.
void AlphaImage::Refresh() {
    pvGuarded([&] {
        RedrawCache = QImage();
        if (!m_autoRedraw) {
            m_site->RepaintNow();
            return;
        }
        QImage cache;
        if (!pvCreateDib(pvInnerWidth(), pvInnerHeight(), cache)) return;
        RedrawCache = std::move(cache);
        pvPaintControl(&RedrawCache);
        m_site->RepaintNow();
    });
}

void AlphaImage::Repaint() {
    pvGuarded([&] {
        // Before the first preparation, or after an invalidation, the next paint composes anyway.
        if (!Prepared) return;
        pvPrepareBitmap();
        pvPrepareAttribs(m_opacity);
        Refresh();
    });
}

// With a zoom of 0.5 a picture 200 pixels wide asks for 100 pixels, which is 1500 in a container
// counting twips at 15 a pixel. Rotation plays no part.
void AlphaImage::pvResizeToPicture() {
    float iw = 0.0f;
    float ih = 0.0f;
    if (!PictureBitmap || GdipGetImageDimension(PictureBitmap.get(), &iw, &ih) != Ok) return;
    const auto unit = static_cast<ScaleUnit>(ContainerScaleMode);
    const float absZoom = std::fabs(m_zoom);
    // A refused extent (an absurd zoom) leaves the widget as it is.
    m_site->SetExtent(m_site->ConvertX(absZoom * iw, ScaleUnit::Pixel, unit),
                      m_site->ConvertY(absZoom * ih, ScaleUnit::Pixel, unit));
}

// Reads the composition before opacity is applied, composing it first if there is none. A result
// of 0 can mean a failure as well as a transparent pixel.
uint32_t AlphaImage::PixelARGB(int32_t x, int32_t y) {
    if (!ComposedBitmap) pvPrepareBitmap();
    ARGB colour = 0;
    if (!ComposedBitmap || GdipBitmapGetPixel(ComposedBitmap.get(), x, y, &colour) != Ok) return 0;
    return colour;
}

// Changes the composition only and repaints nothing. While AutoRedraw is on, paints show the
// separate RedrawCache, so the pixel appears after Refresh.
void AlphaImage::SetPixelARGB(int32_t x, int32_t y, uint32_t argb) {
    if (!ComposedBitmap) pvPrepareBitmap();
    if (ComposedBitmap) GdipBitmapSetPixel(ComposedBitmap.get(), x, y, argb);
}

}  // namespace alphaimage

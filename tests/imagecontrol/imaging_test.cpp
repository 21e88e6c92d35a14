// Bitmaps, attributes and drawing over QImage: pixel conversions, the bitmap operations, the
// colour key and matrix, and the bicubic resampler.

#include "fixtures.h"

#include "alphaimage/pictureobject.h"

#include "picture/attributes.h"
#include "picture/bitmap.h"
#include "picture/decode.h"
#include "picture/draw.h"
#include "picture/premultiplied_twin.h"
#include "pixels/pixel_math.h"
#include "pixels/units.h"
#include "resample/bicubic.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace alphaimage;
using namespace alphaimage::imaging;
using pixels::ARGB;
using pixels::ColourMatrix;
using pixels::premultiplied;
using pixels::unpremultiplied;

constexpr QImage::Format Straight = QImage::Format_ARGB32;
constexpr QImage::Format Premultiplied = QImage::Format_ARGB32_Premultiplied;

uint32_t pixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

using fixtures::channelDistance;

QImage bitmapOf(const QImage& image, QImage::Format format) {
    QImage bitmap = createBitmap(image.width(), image.height(), format);
    EXPECT_FALSE(bitmap.isNull());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_TRUE(writePixel(bitmap, x, y, image.pixel(x, y)));
    return bitmap;
}

QImage transparent(int w, int h, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage surface(w, h, format);
    surface.fill(0);
    return surface;
}

// A canvas on the surface with interpolation mode 7; the world transform is built by each test.
Canvas bicubicOn(QImage& surface) {
    std::optional<Canvas> canvas = canvasOn(surface);
    EXPECT_TRUE(canvas);
    if (!canvas) return {};
    canvas->interpolation = Interpolation::HighQualityBicubic;
    return *canvas;
}

// The world transform followed by op (appended), or op followed by it (prepended).
void append(Canvas& canvas, const QTransform& op) { canvas.world = canvas.world * op; }
void prepend(Canvas& canvas, const QTransform& op) { canvas.world = op * canvas.world; }

DrawStatus drawWhole(const Canvas& canvas, const QImage& b, float x, float y, float w, float h,
                     const Attributes* a = nullptr) {
    const auto iw = static_cast<float>(b.width()), ih = static_cast<float>(b.height());
    return drawImage(canvas, b, QRectF(x, y, w, h), QRectF(0, 0, iw, ih), a);
}

TEST(PixelConversions, PremultiplyAndUnpremultiplyRoundExactly) {
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            const ARGB p = premultiplied(a << 24 | c << 16 | c << 8 | c);
            const auto expected = a == 0 ? 0u : static_cast<uint32_t>(std::lround(c * a / 255.0));
            ASSERT_EQ(p & 0xFF, expected) << "a=" << a << " c=" << c;
            ASSERT_EQ(p >> 24, a == 0 ? 0u : a);
            if (a >
                0) {  // colour above alpha too: such pixels come out of filters and are held to 255
                const ARGB s = unpremultiplied(a << 24 | c);
                ASSERT_EQ(s & 0xFF,
                          std::min(255u, static_cast<uint32_t>(std::lround(c * 255.0 / a))))
                    << "a=" << a << " c=" << c;
            }
        }
    EXPECT_EQ(unpremultiplied(0x00FFFFFFu), 0u) << "no colour without alpha, no division by zero";
}

TEST(Bitmaps, PixelsReadAndWriteStraightWhateverTheStorage) {
    for (QImage::Format format : {Straight, Premultiplied}) {
        SCOPED_TRACE(format);
        QImage b = bitmapOf(fixtures::straight3x2(), format);
        EXPECT_EQ(b.format(), format);
        EXPECT_EQ(readPixel(b, 1, 0), std::optional<ARGB>(0xFF00FF00u));
        EXPECT_EQ(readPixel(b, 0, 0), std::optional<ARGB>(0x80FF0000u));
        EXPECT_FALSE(readPixel(b, 3, 0));
        EXPECT_FALSE(writePixel(b, 0, -1, 0));
    }
}

TEST(Bitmaps, CloneAreaConvertsPremultipliedToStraight) {
    QImage premul(2, 1, QImage::Format_ARGB32_Premultiplied);
    premul.setPixel(0, 0, 0x80800000u);  // red at half alpha, premultiplied
    premul.setPixel(1, 0, 0xFF0000FFu);
    const QImage clone = convertedArea(premul, QRect(0, 0, 2, 1), Straight);
    EXPECT_EQ(clone.format(), QImage::Format_ARGB32);
    EXPECT_EQ(pixelAt(clone, 0, 0), 0x80FF0000u);
    EXPECT_EQ(pixelAt(clone, 1, 0), 0xFF0000FFu);
    EXPECT_TRUE(convertedArea(premul, QRect(1, 0, 2, 1), Straight).isNull());
}

TEST(Bitmaps, LockBitsInTheOtherFormatConvertsAndWritesBack) {
    QImage b = bitmapOf(fixtures::straight3x2(), Straight);
    {
        const LockedBits data(b, QRect(0, 0, 3, 1), Premultiplied,
                              LockedBits::Read | LockedBits::Write);
        ASSERT_TRUE(data.isValid());
        EXPECT_EQ(data.size(), QSize(3, 1));
        auto* pixels = reinterpret_cast<uint32_t*>(data.bits());
        EXPECT_EQ(pixels[0], premultiplied(0x80FF0000u));
        EXPECT_FALSE(LockedBits(b, QRect(1, 0, 3, 1), Straight, LockedBits::Read).isValid())
            << "an area beyond the bitmap";
        pixels[2] = 0x80008000u;  // premultiplied half green
    }
    EXPECT_EQ(readPixel(b, 2, 0), std::optional<ARGB>(0x8000FF00u));

    // Same format and read mode: the rows themselves, the whole bitmap, stride as stored.
    const LockedBits data(b, b.rect(), Straight, LockedBits::Read);
    ASSERT_TRUE(data.isValid());
    EXPECT_EQ(data.stride(), 12);
    EXPECT_EQ(data.size().height(), 2);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(data.bits())[3], 0xFFFF00FFu);
}

TEST(Bitmaps, PlatformBitmapConversions) {
    const QImage b = bitmapOf(fixtures::straight3x2(), Straight);
    const QImage platform = platformFromBitmap(b, 0);
    EXPECT_EQ(platform.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pixelAt(platform, 0, 0), premultiplied(0x80FF0000u));
    EXPECT_EQ(pixelAt(platform, 2, 0), 0u);

    const QImage opaque = bitmapFromPlatform(fixtures::straight3x2(), nullptr);
    EXPECT_EQ(pixelAt(opaque, 0, 0), 0xFFFF0000u) << "a platform bitmap has no alpha";
}

TEST(Bitmaps, BadArgumentsFail) {
    const QImage b = bitmapOf(fixtures::straight3x2(), Straight);
    EXPECT_TRUE(createBitmap(0, 1, Straight).isNull());
    EXPECT_TRUE(createBitmap(-4, 1, Straight).isNull());
    EXPECT_TRUE(createBitmap(2, 2, QImage::Format_RGB888).isNull());
    EXPECT_TRUE(createBitmap(100000, 100000, Straight).isNull()) << "beyond the surface limit";
    const Decoded missing = decodeFile(QStringLiteral("/nonexistent/file.png"));
    EXPECT_EQ(missing.status, DecodeStatus::FileNotFound);
    EXPECT_TRUE(missing.image.isNull());
    QImage indexed(2, 2, QImage::Format_Indexed8);
    EXPECT_FALSE(canvasOn(indexed));
    QImage null;
    EXPECT_FALSE(canvasOn(null));
    QImage surface = transparent(2, 2);
    Canvas canvas = bicubicOn(surface);
    EXPECT_NE(drawImage(canvas, b, QRectF(0, 0, 1, 1), QRectF(0, 0, -1, 1)), DrawStatus::Ok);
    EXPECT_NE(drawImage(canvas, b, QRectF(0, 0, NAN, 1), QRectF(0, 0, 1, 1)), DrawStatus::Ok);
    append(canvas, turnedBy(INFINITY));
    EXPECT_NE(drawImage(canvas, b, QRectF(0, 0, 1, 1), QRectF(0, 0, 1, 1)), DrawStatus::Ok);
    EXPECT_EQ(pixelAt(surface, 0, 0), 0u);
}

// --- Attributes

TEST(Attributes, ColourKeyClearsExactlyTheKeyedPixels) {
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFF00FFu);  // magenta
    image.setPixel(1, 0, 0x80FF00FFu);  // magenta at half alpha: keyed too
    image.setPixel(2, 0, 0xFFFE00FFu);  // near magenta: kept
    image.setPixel(3, 0, 0xFF00FF00u);
    const QImage b = bitmapOf(image, Straight);
    Attributes key;
    key.key = ColourKey{0xFFFF00FFu, 0xFFFF00FFu};

    QImage surface = transparent(4, 1);
    const Canvas g = bicubicOn(surface);
    ASSERT_EQ(drawWhole(g, b, 0, 0, 4, 1, &key), DrawStatus::Ok);
    EXPECT_EQ(pixelAt(surface, 0, 0), 0u);
    EXPECT_EQ(pixelAt(surface, 1, 0), 0u);
    EXPECT_EQ(pixelAt(surface, 2, 0), 0xFFFE00FFu);
    EXPECT_EQ(pixelAt(surface, 3, 0), 0xFF00FF00u);

    // Attributes without a key draw everything.
    key.key.reset();
    surface.fill(0);
    ASSERT_EQ(drawWhole(g, b, 0, 0, 4, 1, &key), DrawStatus::Ok);
    EXPECT_EQ(pixelAt(surface, 0, 0), 0xFFFF00FFu);
}

ColourMatrix identityMatrix() {
    ColourMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
    return m;
}

TEST(Attributes, ColourMatrixWorksOnStraightPixels) {
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFF336699u);
    image.setPixel(1, 0, 0xC8336699u);
    image.setPixel(2, 0, 0x01336699u);
    image.setPixel(3, 0, 0x00336699u);
    const QImage b = bitmapOf(image, Straight);
    Attributes attributes;

    // Opacity 0.5: alpha halved (rounded half to even), colour unchanged.
    ColourMatrix opacity = identityMatrix();
    opacity.m[3][3] = 0.5f;
    attributes.matrix = opacity;
    QImage target = bitmapOf(transparent(4, 1), Straight);
    const std::optional<Canvas> onTarget = canvasOn(target);
    ASSERT_TRUE(onTarget);
    ASSERT_EQ(drawWhole(*onTarget, b, 0, 0, 4, 1, &attributes), DrawStatus::Ok);
    const uint32_t alphas[4] = {128, 100, 0, 0};
    for (int x = 0; x < 4; ++x) {
        const std::optional<ARGB> v = readPixel(target, x, 0);
        ASSERT_TRUE(v);
        EXPECT_EQ(*v >> 24, alphas[x]) << x;
        if (alphas[x] == 128) {
            EXPECT_LE(channelDistance(*v, 0x80336699u), 1);
        }
    }

    // A full matrix: red and blue swapped, green lifted by 0.2, alpha halved.
    ColourMatrix mix{};
    mix.m[2][0] = 1.0f;
    mix.m[1][1] = 1.0f;
    mix.m[4][1] = 0.2f;
    mix.m[0][2] = 1.0f;
    mix.m[3][3] = 0.5f;
    mix.m[4][4] = 1.0f;
    attributes.matrix = mix;
    QImage surface = transparent(4, 1);
    const Canvas onSurface = bicubicOn(surface);
    ASSERT_EQ(drawWhole(onSurface, b, 0, 0, 4, 1, &attributes), DrawStatus::Ok);
    EXPECT_EQ(pixelAt(surface, 0, 0), premultiplied(0x80999933u));
}

// --- Resampling

// Catmull-Rom in double precision over premultiplied pixels, edge pixels repeated: what mode 7
// must give for the destination pixel (x, y), or nothing when its centre maps outside the source.
bool referenceBicubic(const QImage& source, const QTransform& toDevice, int x, int y,
                      uint32_t& out) {
    const QPointF at = toDevice.inverted().map(QPointF(x + 0.5, y + 0.5));
    if (at.x() < 0 || at.y() < 0 || at.x() >= source.width() || at.y() >= source.height())
        return false;
    auto cubic = [](double d) {
        d = std::fabs(d);
        return d < 1   ? (1.5 * d - 2.5) * d * d + 1
               : d < 2 ? ((-0.5 * d + 2.5) * d - 4) * d + 2
                       : 0.0;
    };
    const double su = at.x() - 0.5, sv = at.y() - 0.5;
    const int iu = static_cast<int>(std::floor(su)), iv = static_cast<int>(std::floor(sv));
    double sum[4] = {};
    for (int j = iv - 1; j <= iv + 2; ++j)
        for (int i = iu - 1; i <= iu + 2; ++i) {
            const double w = cubic(i - su) * cubic(j - sv);
            const ARGB p = premultiplied(source.pixel(std::clamp(i, 0, source.width() - 1),
                                                      std::clamp(j, 0, source.height() - 1)));
            for (int c = 0; c < 4; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
        }
    uint32_t ch[4];
    for (int c = 0; c < 4; ++c)
        ch[c] = static_cast<uint32_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
    out = ch[3] << 24 | std::min(ch[2], ch[3]) << 16 | std::min(ch[1], ch[3]) << 8 |
          std::min(ch[0], ch[3]);
    return true;
}

QImage testCard(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(
                x, y,
                qRgba((x * 53 + y * 17) % 256, (x * 11 + y * 71) % 256, (x * y * 7) % 256,
                      (x + y) % 5 == 0 ? 0 : 255 - (x * 29 + y * 13) % 200));
    return image;
}

struct Placement {
    const char* name;
    float rotation, scale, dx, dy;
    int tolerance;
};

// Pixels of the transformed draw match the double-precision reference, inside and outside.
TEST(Bicubic, MatchesTheReferenceFilterForEveryKindOfTransform) {
    const QImage source = testCard(13, 9);
    const Placement placements[] = {
        {"table case: half a pixel right and down", 0, 1, 0.5f, 0.5f, 1},
        {"enlarged 2.5 times", 0, 2.5f, 1.25f, 0.75f, 1},
        {"rotated 30 degrees", 30, 1, 10, 2, 2},
        {"rotated -75 degrees and enlarged", -75, 1.7f, 3, 25, 2},
    };
    for (QImage::Format storage : {Straight, Premultiplied})
        for (const Placement& pl : placements) {
            SCOPED_TRACE(std::string(pl.name) +
                         (storage == Straight ? " from ARGB" : " from PARGB"));
            const QImage b = bitmapOf(source, storage);
            QImage surface = transparent(40, 40);
            Canvas g = bicubicOn(surface);
            append(g, turnedBy(pl.rotation));
            append(g, QTransform::fromTranslate(pl.dx, pl.dy));
            prepend(g, QTransform::fromScale(pl.scale, pl.scale));
            const QTransform world = g.world;
            ASSERT_EQ(drawWhole(g, b, 0, 0, 13, 9), DrawStatus::Ok);
            int drawn = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    uint32_t expected = 0;
                    if (!referenceBicubic(source, world, x, y, expected)) {
                        ASSERT_EQ(pixelAt(surface, x, y), 0u) << "outside at " << x << "," << y;
                        continue;
                    }
                    ++drawn;
                    ASSERT_LE(channelDistance(pixelAt(surface, x, y), expected), pl.tolerance)
                        << x << "," << y;
                }
            EXPECT_GT(drawn, 100);
        }
}

TEST(Bicubic, WholePixelPlacementsCopyExactly) {
    const QImage source = testCard(4, 2);
    const QImage b = bitmapOf(source, Straight);
    // Zoom 1 on whole pixels.
    QImage surface = transparent(6, 6);
    Canvas g = bicubicOn(surface);
    ASSERT_EQ(drawWhole(g, b, 1, 3, 4, 2), DrawStatus::Ok);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(surface, x + 1, y + 3), premultiplied(source.pixel(x, y)));
    EXPECT_EQ(pixelAt(surface, 0, 3), 0u);
    // A quarter turn about whole pixels moves every pixel unchanged: (x, y) lands on (1 - y, x).
    surface.fill(0);
    Canvas turned = bicubicOn(surface);
    append(turned, turnedBy(90));
    append(turned, QTransform::fromTranslate(2, 0));
    ASSERT_EQ(drawWhole(turned, b, 0, 0, 4, 2), DrawStatus::Ok);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(surface, 1 - y, x), premultiplied(source.pixel(x, y)))
                << x << "," << y;
}

TEST(Bicubic, ShrinkingAveragesInsteadOfSkippingPixels) {
    // One-pixel stripes of black and white: a 4-tap filter at a third of the size would hit single
    // stripes and alternate; a filter widened to the scale gives an even grey.
    QImage stripes(90, 12, QImage::Format_ARGB32);
    for (int x = 0; x < 90; ++x)
        for (int y = 0; y < 12; ++y) stripes.setPixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const QImage b = bitmapOf(stripes, Straight);
    for (float rotation : {0.0f, 20.0f}) {
        SCOPED_TRACE(rotation);
        QImage surface = transparent(40, 40);
        Canvas g = bicubicOn(surface);
        append(g, turnedBy(rotation));
        append(g, QTransform::fromTranslate(5, 5));
        ASSERT_EQ(drawWhole(g, b, 0, 0, 30, 4), DrawStatus::Ok);
        // Pixels well inside the drawn band.
        const QTransform world = QTransform().rotate(rotation) * QTransform::fromTranslate(5, 5);
        int checked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QPointF at = world.inverted().map(QPointF(x + 0.5, y + 0.5));
                if (at.x() < 3 || at.x() > 27 || at.y() < 1.2 || at.y() > 2.8) continue;
                ++checked;
                const uint32_t p = pixelAt(surface, x, y);
                EXPECT_EQ(p >> 24, 255u);
                EXPECT_NEAR(static_cast<double>(p & 0xFF), 127.5, 12.0) << x << "," << y;
            }
        EXPECT_GT(checked, 30);
    }
}

// A noisy card: every alpha level, fully transparent and opaque pixels among them.
QImage noisyPremultiplied(int w, int h, uint32_t seed) {
    QImage image(w, h, QImage::Format_ARGB32);
    uint32_t s = seed;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = next();
            const uint32_t a = r % 5 == 0 ? 0 : (r % 3 == 0 ? 255 : next() % 256);
            const int red = static_cast<int>(next() % 256), green = static_cast<int>(next() % 256),
                      blue = static_cast<int>(next() % 256);
            image.setPixel(x, y, qRgba(red, green, blue, static_cast<int>(a)));
        }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

uint64_t pixelDigest(const QImage& image) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes of every row
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y);
        for (int i = 0; i < image.width() * 4; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    return h;
}

// A noisy picture of w x h turned and zoomed about the centre of a surface (a noisy picture
// itself, or transparent), with the part of the picture inset from its edges; the surface's digest.
struct RotatedDraw {
    int w, h;
    double rotation, zoom;
    QImage::Format format;
    bool overPicture;
    uint64_t digest;
    int surfaceWidth = 120, surfaceHeight = 110;
    double inset = 0;  // the drawn part of the picture: this far in from every edge
};

uint64_t drawnDigest(const RotatedDraw& d) {
    const QImage source =
        noisyPremultiplied(d.w, d.h, 7u * static_cast<uint32_t>(d.w) + static_cast<uint32_t>(d.h));
    const int sw = d.surfaceWidth, sh = d.surfaceHeight;
    QImage surface = d.overPicture ? noisyPremultiplied(sw, sh, 99u).convertToFormat(d.format)
                                   : QImage(sw, sh, d.format);
    if (!d.overPicture) surface.fill(0);
    QTransform place;
    place.translate(sw / 2.0 + 0.25, sh / 2.0 + 0.5);
    place.rotate(d.rotation);
    place.scale(d.zoom, d.zoom);
    place.translate(-d.w / 2.0, -d.h / 2.0);
    alphaimage::resample::drawBicubic(
        surface, source, QRectF(d.inset, d.inset, d.w - 2 * d.inset, d.h - 2 * d.inset), place);
    return pixelDigest(surface);
}

// The card at zoom 2, large enough to be drawn in bands.
const RotatedDraw LargeCard{
    97, 157, 30, 2, QImage::Format_ARGB32_Premultiplied, false, 0xa5fd8af0c1f5c60bull, 331, 371};

// Rotated draws keep their pixels byte for byte: zoomed, shrunk, a hair off zero, over nothing and
// over a picture, into every surface format (the first six digests recorded from the
// pixel-at-a-time resampler, before the eight-pixel kernel existed); from a part of the picture
// with fractional edges, from pictures too small for any whole 4 x 4 neighbourhood, and onto
// large surfaces (those recorded from the eight-pixel kernel working through the rows one by one).
TEST(Bicubic, RotatedDrawsKeepTheirPixelsExactly) {
    const RotatedDraw draws[] = {
        {97, 157, 30, 2, QImage::Format_ARGB32_Premultiplied, false, 0xb48efaa752104c99ull},
        {97, 157, -75, 1.7, QImage::Format_ARGB32_Premultiplied, true, 0x7f25def12e774582ull},
        {37, 23, 45, 0.4, QImage::Format_ARGB32_Premultiplied, true, 0x19944d08d83ad4f6ull},
        {13, 9, 1e-3, 1, QImage::Format_ARGB32_Premultiplied, true, 0xf680015e8e8eb53cull},
        {31, 17, 122.9, 0.98, QImage::Format_ARGB32, true, 0xd05dcf1f86b1d478ull},
        {29, 19, 200, 2.5, QImage::Format_RGB32, true, 0xa3f1077e56392879ull},
        {41, 33, 17, 1.3, QImage::Format_ARGB32_Premultiplied, true, 0x25463677fee09c8ull, 120, 110,
         2.75},
        {41, 33, 250, 2.2, QImage::Format_ARGB32, false, 0x39dd924107e05cb5ull, 120, 110, 1.5},
        {3, 2, 33, 9, QImage::Format_ARGB32_Premultiplied, true, 0x8eb847c4165a395full},
        {1, 5, -140, 7, QImage::Format_ARGB32_Premultiplied, false, 0xb49f16cd2786a524ull},
        LargeCard,
        {97, 157, -12, 3.1, QImage::Format_ARGB32_Premultiplied, true, 0x6ada2f27560f8cd1ull, 420,
         530},
        {61, 47, 101, 4.6, QImage::Format_ARGB32, true, 0xe9917ce12066d929ull, 300, 330},
        {61, 47, 33, 5, QImage::Format_RGB32, true, 0x62b4b2fbbc1c5926ull, 390, 370},
    };
    // Every kernel this processor has, the pixel-at-a-time one included, gives the same bytes.
    using resample::RowKernel;
    for (const RowKernel kernel : {RowKernel::Plain, RowKernel::Avx2, RowKernel::Avx512}) {
        if (kernel > resample::availableRowKernel()) break;
        resample::limitRowKernel(kernel);
        for (const RotatedDraw& d : draws) {
            SCOPED_TRACE(testing::Message()
                         << "kernel " << static_cast<int>(kernel) << ", " << d.w << "x" << d.h
                         << " at " << d.rotation << " degrees, zoom " << d.zoom << " onto "
                         << d.surfaceWidth << "x" << d.surfaceHeight);
            EXPECT_EQ(drawnDigest(d), d.digest);
        }
    }
    resample::limitRowKernel(RowKernel::Avx512);
}

// With every thread of the pool busy elsewhere, a large draw does all its bands itself and neither
// waits for the pool nor changes a pixel.
TEST(Bicubic, ALargeDrawFinishesWhileThePoolIsBusy) {
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore release, running;
    const int threads = pool->maxThreadCount();
    for (int t = 0; t < threads; ++t)
        pool->start([&] {
            running.release();
            release.acquire();
        });
    running.acquire(threads);
    EXPECT_EQ(drawnDigest(LargeCard), LargeCard.digest);
    release.release(threads);
    pool->waitForDone();
}

// A picture made long and thin is resampled in pieces along its long axis: the pixels on either
// side of every seam, and far along, are the reference filter's.
TEST(Bicubic, LongPicturesDrawnInPiecesMatchTheReferenceFilter) {
    const QImage source = testCard(13, 9);
    constexpr int Long = 140000;
    for (const bool across : {true, false}) {
        SCOPED_TRACE(across ? "long rows" : "long columns");
        QImage surface = across ? transparent(Long, 9) : transparent(13, Long);
        Canvas g = bicubicOn(surface);
        const float stretch = across ? Long / 13.0f : Long / 9.0f;
        append(g, QTransform::fromScale(across ? stretch : 1.0f, across ? 1.0f : stretch));
        const QTransform world = g.world;
        const QImage b = bitmapOf(source, Straight);
        ASSERT_EQ(drawWhole(g, b, 0, 0, 13, 9), DrawStatus::Ok);
        for (const int along : {0, 65535, 65536, 65537, 131071, 131072, Long - 1})
            for (int side = 0; side < (across ? 9 : 13); side += 4) {
                const int x = across ? along : side, y = across ? side : along;
                uint32_t expected = 0;
                ASSERT_TRUE(referenceBicubic(source, world, x, y, expected)) << x << "," << y;
                EXPECT_LE(channelDistance(pixelAt(surface, x, y), expected), 1) << x << "," << y;
            }
    }
}

// The picture turned by 30 degrees at zoom 1.5 onto a fresh surface, through the attributes.
QImage turned(const QImage& picture, const Attributes* attributes,
              SourcePixels pixels = SourcePixels::Owned) {
    QImage surface = transparent(48, 48);
    Canvas g = bicubicOn(surface);
    append(g, QTransform::fromScale(1.5f, 1.5f));
    append(g, turnedBy(30));
    append(g, QTransform::fromTranslate(24.5f, 24.25f));
    const auto w = static_cast<float>(picture.width()), h = static_cast<float>(picture.height());
    EXPECT_EQ(
        drawImage(g, picture, QRectF(-w / 2, -h / 2, w, h), QRectF(0, 0, w, h), attributes, pixels),
        DrawStatus::Ok);
    return surface;
}

// The same draw from a new bitmap holding the picture's pixels as they are now: nothing an earlier
// draw made can stand in for it.
QImage turnedAfresh(const QImage& picture, const Attributes* attributes) {
    const QImage copy = convertedArea(picture, picture.rect(), picture.format());
    EXPECT_FALSE(copy.isNull());
    return turned(copy, attributes);
}

// A picture drawn again after a change is drawn as it is now, never from the copies an earlier
// draw kept: pixels written one by one, through a lock (drawn while locked, too), by the owner of
// the buffer a bitmap was made over, in a premultiplied picture, or keyed on another colour.
TEST(Bicubic, RedrawsFollowEveryChangeOfThePicture) {
    QImage straight = noisyPremultiplied(13, 11, 5u).convertToFormat(QImage::Format_ARGB32);
    for (int x = 2; x < 9; ++x) straight.setPixel(x, 5, 0xFFFF00FFu);
    constexpr ARGB Green = 0xFF00C000u;
    Attributes key;
    key.key = ColourKey{0xFFFF00FFu, 0xFFFF00FFu};
    QImage callerBuffer = straight.copy();

    struct Change {
        const char* name;
        std::function<QImage()> make;
        std::function<void(QImage&)> change;
        SourcePixels pixels = SourcePixels::Owned;
    };
    const Change changes[] = {
        {"SetPixel", [&] { return bitmapOf(straight, Straight); },
         [](QImage& b) { EXPECT_TRUE(writePixel(b, 6, 4, Green)); }},
        {"SetPixel, premultiplied", [&] { return bitmapOf(straight, Premultiplied); },
         [](QImage& b) { EXPECT_TRUE(writePixel(b, 6, 4, Green)); }},
        {"lock", [&] { return bitmapOf(straight, Straight); },
         [&](QImage& b) {
             const LockedBits data(b, QRect(0, 4, 13, 1), Straight, LockedBits::Write);
             ASSERT_TRUE(data.isValid());
             turned(b, &key);  // kept while locked, before the write
             reinterpret_cast<ARGB*>(data.bits())[6] = Green;
         }},
        {"caller's buffer",
         [&] {
             return QImage(callerBuffer.bits(), 13, 11, callerBuffer.bytesPerLine(),
                           QImage::Format_ARGB32);
         },
         [&](QImage&) { reinterpret_cast<ARGB*>(callerBuffer.scanLine(4))[6] = Green; },
         SourcePixels::CallerBuffer},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        QImage picture = c.make();
        const QImage before = turned(picture, &key, c.pixels);
        c.change(picture);
        const QImage after = turned(picture, &key, c.pixels);
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_EQ(after, turnedAfresh(picture, &key));
        EXPECT_EQ(turned(picture, nullptr, c.pixels), turnedAfresh(picture, nullptr));
    }

    // Another key on the same pixels.
    const QImage picture = bitmapOf(straight, Straight);
    const QImage magentaKeyed = turned(picture, &key);
    key.key = ColourKey{0xFF000000u, 0xFF000000u};
    const QImage blackKeyed = turned(picture, &key);
    EXPECT_NE(blackKeyed, magentaKeyed);
    EXPECT_EQ(blackKeyed, turnedAfresh(picture, &key));
}

TEST(Bicubic, StraightAndOpaqueTargetsReceiveTheSameDraw) {
    const QImage source = testCard(7, 5);
    const QImage b = bitmapOf(source, Straight);
    auto drawOn = [&](QImage::Format format, uint32_t background) {
        QImage surface(16, 16, format);
        surface.fill(background);
        Canvas g = bicubicOn(surface);
        append(g, turnedBy(15));
        append(g, QTransform::fromTranslate(4.5f, 2.25f));
        EXPECT_EQ(drawWhole(g, b, 0, 0, 7, 5), DrawStatus::Ok);
        return surface;
    };
    const QImage premul = drawOn(QImage::Format_ARGB32_Premultiplied, 0);
    const QImage straight = drawOn(QImage::Format_ARGB32, 0);
    const QImage opaque = drawOn(QImage::Format_RGB32, 0xFF000000u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t p = pixelAt(premul, x, y);
            ASSERT_EQ(pixelAt(straight, x, y), unpremultiplied(p)) << x << "," << y;
            ASSERT_EQ(pixelAt(opaque, x, y), p | 0xFF000000u)
                << "over black, premultiplied colour is the result";
        }
}

TEST(Bicubic, PainterSurfacesGetTheSameResampling) {
    const QImage source = testCard(7, 5);
    const QImage b = bitmapOf(source, Premultiplied);
    QImage direct = transparent(20, 20);
    {
        Canvas g = bicubicOn(direct);
        append(g, turnedBy(40));
        append(g, QTransform::fromTranslate(9, 1));
        ASSERT_EQ(drawWhole(g, b, 0, 0, 7, 5), DrawStatus::Ok);
    }
    QImage painted = transparent(20, 20);
    {
        QPainter painter(&painted);
        std::optional<Canvas> g = canvasOn(painter);
        ASSERT_TRUE(g);
        g->interpolation = Interpolation::HighQualityBicubic;
        append(*g, turnedBy(40));
        append(*g, QTransform::fromTranslate(9, 1));
        ASSERT_EQ(drawWhole(*g, b, 0, 0, 7, 5), DrawStatus::Ok);
    }
    EXPECT_EQ(painted, direct);
}

TEST(Graphics, PainterAccessDrawsUnderTheWorldTransform) {
    QImage surface = transparent(10, 10);
    Canvas g = bicubicOn(surface);
    append(g, QTransform::fromTranslate(5, 5));
    std::unique_ptr<QPainter> painter = painterOn(surface, g.world);
    ASSERT_TRUE(painter);
    painter->fillRect(QRect(0, 0, 2, 2), QColor(0, 0, 255));
    painter.reset();  // ends the painter, then clears
    surface.fill(0);
    painter = painterOn(surface, g.world);
    ASSERT_TRUE(painter);
    painter->fillRect(QRect(0, 0, 2, 2), QColor(0, 0, 255));
    painter.reset();
    EXPECT_EQ(pixelAt(surface, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(surface, 4, 4), 0u);
}

// --- A picture through an opacity, a band at a time

// Premultiplied pixels of every alpha and many colours, w x h, with rows 100 to 199 opaque and
// rows 200 to 249 empty, as most of a composition is.
QImage premultipliedCard(int w, int h) {
    QImage image(w, h, Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<ARGB*>(image.scanLine(y))[x] = premultiplied(
                static_cast<ARGB>(y >= 100 && y < 200   ? 255
                                  : y >= 200 && y < 250 ? 0
                                                        : (x * 7 + y * 3) % 256)
                    << 24 |
                static_cast<ARGB>((x * 53 + y) % 256) << 16 |
                static_cast<ARGB>((y * 29) % 256) << 8 | static_cast<ARGB>((x ^ y) % 256));
    return image;
}

// Whole-pixel draws through an opacity matrix, onto an image and onto a painter (clipped or not),
// give the pixels of their definition: the picture made straight, its alpha through the matrix,
// premultiplied again, then drawn as it is. 300 x 400 pixels are more than one band of rows; on a
// painter, 400 x 900 are converted ahead by helpers as well.
TEST(OpacityBands, GiveThePixelsOfAStraightCopyThroughTheMatrix) {
    const struct {
        const char* name;
        bool painter;
        QRect clip;  // empty: none
        QPointF at;
        float opacity;
        QSize size = {300, 400};
    } cases[] = {
        {"onto an image", false, {}, {0, 0}, 0.7f},
        {"onto an image, shifted beyond its edges", false, {}, {-13, 40}, 0.3f},
        {"onto a painter", true, {}, {5, 7}, 0.7f},
        {"onto a clipped painter", true, QRect(20, 150, 90, 120), {0, 0}, 0.5f},
        {"onto a painter, converted ahead", true, {}, {3, 11}, 0.6f, {400, 900}},
        {"onto a clipped painter, converted ahead",
         true,
         QRect(7, 90, 380, 700),
         {0, 0},
         0.8f,
         {400, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = premultipliedCard(c.size.width(), c.size.height());
        const QRectF whole(QPointF(0, 0), QSizeF(c.size));
        pixels::ColourMatrix matrix{};
        for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
        matrix.m[3][3] = c.opacity;
        const Attributes opacity{std::nullopt, matrix};
        QImage straight = convertedArea(picture, picture.rect(), Straight);
        pixels::applyKeyAndMatrix(straight, nullptr, nullptr, &matrix);
        QImage expectedSource(straight.size(), Premultiplied);
        for (int y = 0; y < straight.height(); ++y)
            pixels::premultiplyRow(reinterpret_cast<const ARGB*>(straight.constScanLine(y)),
                                   reinterpret_cast<ARGB*>(expectedSource.scanLine(y)),
                                   straight.width());

        QImage drawn = premultipliedCard(c.size.width() + 20, c.size.height() + 20),
               expected = drawn.copy();
        const QRectF target(c.at, whole.size());
        if (c.painter) {
            QPainter painter(&drawn), reference(&expected);
            if (!c.clip.isEmpty()) {
                painter.setClipRect(c.clip);
                reference.setClipRect(c.clip);
            }
            const std::optional<Canvas> canvas = canvasOn(painter);
            ASSERT_TRUE(canvas);
            ASSERT_EQ(drawImage(*canvas, picture, target, whole, &opacity), DrawStatus::Ok);
            reference.drawImage(c.at, expectedSource);
        } else {
            const std::optional<Canvas> canvas = canvasOn(drawn);
            ASSERT_TRUE(canvas);
            ASSERT_EQ(drawImage(*canvas, picture, target, whole, &opacity), DrawStatus::Ok);
            ASSERT_EQ(drawImage(*canvasOn(expected), expectedSource, target, whole),
                      DrawStatus::Ok);
        }
        EXPECT_EQ(drawn, expected);
    }
}

// A blank canvas (a surface whose old pixels are left over, as a composition reuses its surface)
// gets on every route exactly what a transparent surface gets: nothing of the old pixels stays,
// in the rows and columns the picture covers or those beside them, drawn in bands or not.
TEST(BlankCanvas, GetsEveryPixelATransparentSurfaceGets) {
    pixels::ColourMatrix half{};
    for (int i = 0; i < 5; ++i) half.m[i][i] = 1.0f;
    half.m[3][3] = 0.5f;
    const Attributes throughHalf{std::nullopt, half};
    const Attributes keyed = Attributes::keyedOn(0xFF000000u);
    const struct {
        const char* name;
        QSize picture;
        float rotation, scale, dx, dy;
        Interpolation mode;
        const Attributes* attributes;
    } cases[] = {
        {"whole-pixel copy", {13, 9}, 0, 1, 20, 30, Interpolation::HighQualityBicubic, nullptr},
        {"axis-aligned, enlarged", {13, 9}, 0, 2.5f, 3.25f, 7.5f, Interpolation::Bicubic, nullptr},
        {"turned", {13, 9}, 30, 1, 40, 12, Interpolation::HighQualityBicubic, nullptr},
        {"turned and shrunk", {60, 50}, -75, 0.4f, 20, 60, Interpolation::Bicubic, nullptr},
        {"turned, in bands", {260, 220}, 30, 1.3f, 150, -30, Interpolation::Bicubic, nullptr},
        {"turned, keyed", {13, 9}, 30, 2, 40, 12, Interpolation::HighQualityBicubic, &keyed},
        {"through an opacity", {13, 9}, 0, 1, 5, 5, Interpolation::Bicubic, &throughHalf},
        {"through QPainter", {13, 9}, 20, 1.5f, 40, 12, Interpolation::Bilinear, nullptr},
        {"landing beyond the surface", {13, 9}, 30, 1, 900, 900, Interpolation::Bicubic, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = bitmapOf(testCard(c.picture.width(), c.picture.height()), Straight);
        QImage expected = transparent(300, 260), blank(300, 260, Premultiplied);
        blank.fill(0x80C040A0u);
        Canvas onExpected = bicubicOn(expected), onBlank = bicubicOn(blank);
        onBlank.blank = true;
        for (Canvas* g : {&onExpected, &onBlank}) {
            g->interpolation = c.mode;
            append(*g, QTransform::fromScale(c.scale, c.scale));
            append(*g, turnedBy(c.rotation));
            append(*g, QTransform::fromTranslate(c.dx, c.dy));
        }
        const float w = static_cast<float>(c.picture.width()),
                    h = static_cast<float>(c.picture.height());
        ASSERT_EQ(drawWhole(onBlank, picture, 0, 0, w, h, c.attributes),
                  drawWhole(onExpected, picture, 0, 0, w, h, c.attributes));
        EXPECT_EQ(blank, expected);
    }
}

// --- A large icon's own premultiplied pixels in place of a working copy

// A 1024 x 1024 icon of every alpha but 1, and its straight copy made as preparation makes it:
// no straight pixel is pure red (at alpha 1 some colours would round to it).
struct LargeIcon {
    PictureRef icon;
    QImage straight;
};

LargeIcon largeIcon() {
    QImage colour(1024, 1024, Premultiplied);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            const ARGB a = (x + y) % 256 == 1 ? 0 : static_cast<ARGB>((x + y) % 256);
            const ARGB c = (x * 7 + y * 3) % 256 & 0xFE;  // never 0xFF: no pure red
            reinterpret_cast<ARGB*>(colour.scanLine(y))[x] =
                premultiplied(a << 24 | c << 16 | (255 - c) << 8 | 64);
        }
    LargeIcon made{PictureObject::CreateIcon(colour, QImage()), QImage(colour.size(), Straight)};
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            reinterpret_cast<ARGB*>(made.straight.scanLine(y))[x] =
                unpremultiplied(reinterpret_cast<const ARGB*>(colour.constScanLine(y))[x]);
    return made;
}

// Shrunk, stretched and turned, keyed or not: the twin gives the very pixels a working copy gives,
// and only where premultiplying the straight copy on that key gives back the icon's pixels.
TEST(PremultipliedTwin, DrawsExactlyAsAWorkingCopyAndOnlyWhereItIsExact) {
    const struct {
        const char* name;
        std::optional<ARGB> key;  // the key drawn with and recorded
        int recolourX = -1;       // a pixel given the key's colour before recording
        bool twinned;
    } cases[] = {
        {"unkeyed", std::nullopt, -1, true},
        {"keyed on a colour the picture lacks", 0xFFFF0000u, -1, true},
        {"keyed on a colour one pixel has", 0xFFFF0000u, 5, false},
    };
    const QTransform turns[] = {QTransform::fromScale(0.3, 0.2), QTransform::fromScale(1.5, 0.7),
                                QTransform().rotate(30) * QTransform::fromTranslate(200, 10)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LargeIcon made = largeIcon();
        if (c.recolourX >= 0) made.straight.setPixel(c.recolourX, 3, 0xFFFF0000u);
        KnowPremultipliedTwin(made.straight, made.icon, c.key);
        QImage twin;
        const ARGB* key = c.key ? &*c.key : nullptr;
        ASSERT_EQ(FindPremultipliedTwin(made.straight, key, twin), c.twinned);
        if (c.twinned) {
            EXPECT_EQ(twin.constBits(), made.icon->IconColour().constBits());
        }
        // Another key, or none where one was recorded, finds no twin.
        const ARGB other = 0xFF00FF00u;
        EXPECT_FALSE(FindPremultipliedTwin(made.straight, c.key ? nullptr : &other, twin));

        const QImage untwinned = made.straight.copy();  // the same pixels, another cacheKey
        const std::optional<Attributes> keyed =
            c.key ? std::optional(Attributes::keyedOn(*c.key)) : std::nullopt;
        for (const QTransform& turn : turns) {
            QImage through = transparent(520, 480), copied = transparent(520, 480);
            Canvas a = bicubicOn(through), b = bicubicOn(copied);
            append(a, turn);
            append(b, turn);
            ASSERT_EQ(drawWhole(a, made.straight, 0, 0, 1024, 1024, keyed ? &*keyed : nullptr),
                      DrawStatus::Ok);
            ASSERT_EQ(drawWhole(b, untwinned, 0, 0, 1024, 1024, keyed ? &*keyed : nullptr),
                      DrawStatus::Ok);
            EXPECT_EQ(through, copied);
        }
    }
}

TEST(PremultipliedTwin, IsForgottenWithItsPictureAndWhenTheStraightCopyIsWritten) {
    LargeIcon made = largeIcon();
    KnowPremultipliedTwin(made.straight, made.icon, std::nullopt);
    QImage twin;
    ASSERT_TRUE(FindPremultipliedTwin(made.straight, nullptr, twin));
    twin = QImage();
    QImage written = made.straight;
    written.setPixel(0, 0, 0xFF000000u);  // detaches: new pixels, a new cacheKey
    EXPECT_FALSE(FindPremultipliedTwin(written, nullptr, twin));
    made.icon.reset();
    EXPECT_FALSE(FindPremultipliedTwin(made.straight, nullptr, twin)) << "its picture is gone";
    // A small picture is never twinned: its working copy is cheap and kept.
    const QImage clear = transparent(64, 64);
    LargeIcon small{PictureObject::CreateIcon(clear, QImage()), transparent(64, 64, Straight)};
    KnowPremultipliedTwin(small.straight, small.icon, std::nullopt);
    EXPECT_FALSE(FindPremultipliedTwin(small.straight, nullptr, twin));
}

// --- Units and colours

TEST(Units, ScaleModeNamesAreExactAndCaseSensitive) {
    using enum ScaleUnit;
    const std::pair<const char*, ScaleUnit> cases[] = {
        {"Twip", Twip},
        {"Point", Point},
        {"Pixel", Pixel},
        {"Character", Character},
        {"Inch", Inch},
        {"Millimeter", Millimeter},
        {"Centimeter", Centimeter},
        {"pixel", Twip},
        {"Pixel ", Twip},
        {"", Twip},
        {"User", Twip},
    };
    for (const auto& [text, unit] : cases)
        EXPECT_EQ(pvScaleModeFromUnits(QString::fromLatin1(text)), unit) << text;
}

TEST(Units, HimetricAndColourConversions) {
    EXPECT_EQ(pvHimetricToPixels(2566, 15), 97);
    EXPECT_EQ(pvHimetricToPixels(pvPixelsToHimetric(157), 15), 157);
    EXPECT_EQ(pvHimetricToPixels(2540, 15), 96);   // an inch at 96 dots per inch
    EXPECT_EQ(pvHimetricToPixels(2540, 12), 120);  // and at 120
    EXPECT_EQ(pvHimetricToPixels(13, 15), 0);      // 0.49 pixel floors to 0
    EXPECT_EQ(pvHimetricToPixels(14, 15), 1);      // 0.53 pixel rounds to 1

    EXPECT_EQ(pvColorToArgb(0x00FF00FF, 1.0), 0xFFFF00FFu);
    EXPECT_EQ(pvColorToArgb(0x00332211, 1.0), 0xFF112233u) << "0x00BBGGRR in, 0xAARRGGBB out";
    EXPECT_EQ(pvColorToArgb(0x00332211, 0.5), 0x80112233u) << "127.5 rounds to the even 128";
    EXPECT_EQ(pvColorToArgb(0x00332211, 0.3), 0x4C112233u) << "76.5 rounds to the even 76";
    EXPECT_EQ(pvColorToArgb(0x00332211, 7.0) >> 24, 255u);
    EXPECT_EQ(pvColorToArgb(0x00332211, -1.0) >> 24, 0u);
    const uint32_t window =
        pvColorToArgb(static_cast<int32_t>(0x80000005u), 1.0);  // a system colour
    const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(window, 0xFF000000u | (base.rgb() & 0xFFFFFFu));
}

TEST(Units, BufferHasAlphaLooksOnlyAtAlphaBytesBelowTheCount) {
    const uchar none[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    const uchar second[8] = {0, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_FALSE(pvBufferHasAlpha(none, 8));
    EXPECT_TRUE(pvBufferHasAlpha(second, 8));
    EXPECT_FALSE(pvBufferHasAlpha(second, 7));
    EXPECT_FALSE(pvBufferHasAlpha(nullptr, 0));
}

}  // namespace

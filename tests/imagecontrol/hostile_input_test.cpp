// Input from a hostile or careless caller: numbers that are not numbers, rotations that are a
// rounding residue away from a quarter turn, vector pictures of absurd extent, and picture files
// whose few bytes claim a huge picture. None may crash, reach undefined behaviour, or cost out of
// proportion; each has a defined result. The fuzz corpus holds the same cases as inputs.

#include "alphaimage_fixture.h"
#include "fixtures.h"

#include "alphaimage/alphaimageloader.h"
#include "alphaimage/propertybag.h"
#include "pixels/units.h"

#include <QPicture>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace alphaimage;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// A widget of a fixed size holding the quadrant picture, as the table's cards are held.
struct Held : LoadedInstance {
    explicit Held(QSize size = QSize(12, 12)) : LoadedInstance(size) {
        image.SetPicture(iconPicture(quadrants(8, 6)));
    }
};

TEST(HostileNumbers, SettersRefuseNaNAndInfinitiesAndKeepTheValue) {
    const struct {
        const char* name;
        void (AlphaImage::*set)(float);
        float (AlphaImage::*get)() const;
        float kept;
    } properties[] = {
        {"Opacity", &AlphaImage::SetOpacity, &AlphaImage::Opacity, 0.25f},
        {"Rotation", &AlphaImage::SetRotation, &AlphaImage::Rotation, 30.0f},
        {"Zoom", &AlphaImage::SetZoom, &AlphaImage::Zoom, 2.0f},
    };
    for (const auto& p : properties) {
        for (float bad : {NaN, Inf, -Inf}) {
            SCOPED_TRACE(::testing::Message() << p.name << " = " << bad);
            Held h;
            (h.image.*p.set)(p.kept);
            const QImage before = rendered(h.image);
            h.site.log.clear();
            (h.image.*p.set)(bad);
            if (std::string(p.name) == "Opacity" && !std::isnan(bad)) {
                // An infinite opacity is clamped like any number beyond 0..1.
                EXPECT_EQ(h.image.Opacity(), bad > 0 ? 1.0f : 0.0f);
                continue;
            }
            EXPECT_EQ((h.image.*p.get)(), p.kept);
            EXPECT_TRUE(h.image.LastError().contains(QLatin1String(p.name)))
                << h.image.LastError().toStdString();
            EXPECT_FALSE(h.site.log.contains(QStringLiteral("Notify ") + p.name));
            EXPECT_EQ(rendered(h.image), before);
        }
    }
}

TEST(HostileNumbers, ASavedNonNumberRefusesTheWholeLoad) {
    const struct {
        const char* key;
        QVariant value;
    } saved[] = {
        {"Opacity", QVariant(NaN)},
        {"Opacity", QVariant(QStringLiteral("nan"))},
        {"Rotation", QVariant(Inf)},
        {"Rotation", QVariant(std::numeric_limits<double>::quiet_NaN())},
        {"Zoom", QVariant(-Inf)},
        {"Zoom", QVariant(1e300)},  // a double beyond float: infinite once read as one
    };
    for (const auto& s : saved) {
        SCOPED_TRACE(::testing::Message() << s.key << " = " << s.value.toString().toStdString());
        Held h;
        h.image.SetOpacity(0.5f);
        VariantPropertyBag bag(
            {{QStringLiteral("Stretch"), true}, {QLatin1String(s.key), s.value}});
        h.image.ReadProperties(bag);
        EXPECT_FALSE(h.image.Stretch()) << "a refused load leaves the instance as it was";
        EXPECT_EQ(h.image.Opacity(), 0.5f);
        EXPECT_TRUE(std::isfinite(h.image.Rotation()));
        EXPECT_TRUE(std::isfinite(h.image.Zoom()));
        EXPECT_TRUE(h.image.LastError().contains(QLatin1String(s.key)))
            << h.image.LastError().toStdString();
    }
}

TEST(HostileNumbers, HugeFiniteZoomAndRotationPaintWithoutFailing) {
    for (float zoom : {1e10f, 3e38f, -3e38f, 1e-30f}) {
        for (float rotation : {0.0f, 30.0f, 1e30f}) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << ", rotation " << rotation);
            Held h;
            h.image.SetZoom(zoom);
            h.image.SetRotation(rotation);
            const QImage shown = rendered(h.image);
            EXPECT_EQ(shown.size(), QSize(12, 12));
        }
    }
}

// What the widget composes, every pixel.
QImage composed(float rotation, float zoom = 1.0f) {
    Held h(QSize(14, 10));
    h.image.SetZoom(zoom);
    h.image.SetRotation(rotation);
    QImage out(14, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 14; ++x) out.setPixel(x, y, h.image.PixelARGB(x, y));
    return out;
}

TEST(RotationResidues, AreDrawnExactlyAsTheAxisAlignedTurnTheyStandFor) {
    const struct {
        float angle;
        float same;
    } rows[] = {
        {450.0f, 90.0f}, {630.0f, 270.0f},  {-270.0f, 90.0f}, {-450.0f, 270.0f},
        {720.0f, 0.0f},  {-180.0f, 180.0f}, {1e-9f, 0.0f},    {-2e-6f, 0.0f},
    };
    for (float zoom : {1.0f, 1.5f}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(::testing::Message()
                         << r.angle << " against " << r.same << ", zoom " << zoom);
            const QImage residue = composed(r.angle, zoom);
            EXPECT_EQ(residue, composed(r.same, zoom));
            // Not vanished: the picture covers the middle of the widget.
            EXPECT_EQ(qAlpha(residue.pixel(7, 5)), 255);
        }
    }
    // A real small turn stays a turn.
    EXPECT_NE(composed(5.0f), composed(0.0f));
}

TEST(VectorExtents, PicturesWithoutAHimetricSizeAreRefusedAtCreation) {
    // An SVG that states no size takes its view box; one beyond 32-bit HIMETRIC is no picture.
    EXPECT_EQ(PictureObject::CreateEnhancedMetafile(
                  "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2000000000 10'>"
                  "<rect width='5' height='5'/></svg>"),
              nullptr);
    QPicture recorded;
    QPainter painter(&recorded);
    painter.fillRect(QRect(0, 0, 400000000, 10), Qt::red);
    painter.end();
    EXPECT_EQ(PictureObject::CreateMetafile(recorded), nullptr);
    // The same picture at a sane extent is kept.
    const PictureRef sane = PictureObject::CreateEnhancedMetafile(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'><rect width='5' "
        "height='5'/></svg>");
    ASSERT_NE(sane, nullptr);
    EXPECT_EQ(sane->Width(), pvPixelsToHimetric(20));
}

TEST(DecodingBudget, AFewBytesClaimingAHugePictureAreRefusedIntoLastError) {
    // A GIF whose screen claims width x height, with a two-colour table and one 1 x 1 frame.
    const auto gifClaiming = [](int width, int height) {
        static const char rest[] =
            "\x80\x00\x00\x00\x00\x00\xff\xff\xff"      // table
            "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"  // frame
            "\x02\x02\x44\x01\x00;";                    // clear, 0, end of data
        QByteArray gif("GIF89a");
        for (int v : {width, height}) {
            gif.append(static_cast<char>(v & 0xFF));
            gif.append(static_cast<char>(v >> 8));
        }
        return gif + QByteArray(rest, sizeof rest - 1);
    };
    const struct {
        const char* name;
        QByteArray file;
    } files[] = {
        {"PNG of 1279 x 15107", fixtures::pngClaiming(1279, 15107)},
        {"PNG of 13533187 x 2", fixtures::pngClaiming(13533187, 2)},
        {"PNG of 100000 x 100000", fixtures::pngClaiming(100000, 100000)},
        {"GIF screen of 2050 x 10240", gifClaiming(2050, 10240)},
    };
    for (const auto& f : files) {
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(::testing::Message() << f.name << (way ? " (frames)" : " (gdi+)"));
            AlphaImageLoader loader;
            const PictureRef p =
                way ? loader.WicLoadPictureArray(f.file) : loader.GdipLoadPictureArray(f.file);
            EXPECT_EQ(p, nullptr);
            EXPECT_TRUE(loader.LastError().contains(QStringLiteral("слишком велико")))
                << loader.LastError().toStdString();
        }
    }
}

TEST(DecodingBudget, LargeButHonestPicturesStillLoad) {
    // 2048 x 2048 of one colour compresses to a few kilobytes: within the free allowance. 1500 x
    // 3000 of noise is within the ratio of its much larger file.
    QImage noise(1500, 3000, QImage::Format_RGB32);
    uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) line[x] = (state = state * 1664525u + 1013904223u);
    }
    const QByteArray flat = pngBytes(filled(2048, 2048, 0xFF336699));
    const QByteArray noisy = pngBytes(noise);
    for (const QByteArray* file : {&flat, &noisy}) {
        AlphaImageLoader loader;
        EXPECT_NE(loader.GdipLoadPictureArray(*file), nullptr) << loader.LastError().toStdString();
        EXPECT_NE(loader.WicLoadPictureArray(*file), nullptr) << loader.LastError().toStdString();
    }
}

// --- Pictures made huge through the widget's own calls

const QString TooLarge = QStringLiteral("слишком велико");

// Paints the widget's top-left 97 x 157 pixels as a window would, then reads the composed pixel at
// the centre of that area.
uint32_t paintedCardCentre(AlphaImage& widget) {
    QImage target(97, 157, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    widget.render(&target, QPoint(), QRegion(0, 0, 97, 157), QWidget::DrawChildren);
    return widget.PixelARGB(48, 78);
}

// Every step a made picture goes through refuses a surface beyond 8192 x 8192 pixels, or a
// composition beyond the tap budget, and records it; a picture refused for size shows nothing,
// never the one prepared or composed before it.
TEST(MadePictureBudget, EveryStepRefusesASurfaceBeyondTheLimitIntoLastError) {
    const QByteArray small = pngBytes(filled(6, 2, 0xFF336699));
    const QByteArray wideSvg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='9000' height='8200'>"
        "<rect width='5' height='5' fill='red'/></svg>";
    // Within the surface limit, beyond what QPainter may draw: four taps a pixel, and a million
    // rows drawn one span at a time.
    const QByteArray squareSvg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='6000' height='6000'>"
        "<rect width='5' height='5' fill='red'/></svg>";
    const QByteArray thinSvg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='1000000'>"
        "<rect width='4' height='1000000' fill='red'/></svg>";
    const struct {
        const char* step;
        std::function<bool(AlphaImage&)> refused;
    } steps[] = {
        {"loading at a target size",
         [&](AlphaImage& w) { return !w.GdipLoadPictureArray(small, 8193, 8192); }},
        {"loading a frame at a target size",
         [&](AlphaImage& w) { return !w.WicLoadPictureArray(small, 8192, 8193); }},
        {"preparing a vector picture in place of a card",
         [&](AlphaImage& w) {
             w.SetPicture(PictureObject::CreateEnhancedMetafile(wideSvg));
             return paintedCardCentre(w) == 0;
         }},
        {"preparing a vector picture of 6000 x 6000 in place of a card",
         [&](AlphaImage& w) {
             w.SetPicture(PictureObject::CreateEnhancedMetafile(squareSvg));
             return paintedCardCentre(w) == 0;
         }},
        {"putting a vector picture made long and thin on the clipboard",
         [&](AlphaImage& w) {
             return !w.GdipSetClipboardDib(PictureObject::CreateEnhancedMetafile(thinSvg));
         }},
        {"composing the card at zoom 100",
         [](AlphaImage& w) {
             w.SetZoom(100);  // the widget sizes itself to 9700 x 15700
             return paintedCardCentre(w) == 0;
         }},
        {"composing the card at zoom 60: within the surface limit, beyond the tap budget",
         [](AlphaImage& w) {
             w.SetZoom(60);  // 5820 x 9420 pixels
             return paintedCardCentre(w) == 0;
         }},
        {"putting a vector picture on the clipboard",
         [&](AlphaImage& w) {
             return !w.GdipSetClipboardDib(PictureObject::CreateEnhancedMetafile(wideSvg));
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        AlphaImage widget;  // its own site: it sizes itself to its picture
        widget.SetPicture(iconPicture(filled(97, 157, 0xFF336699)));
        ASSERT_EQ(paintedCardCentre(widget), 0xFF336699u);
        EXPECT_TRUE(s.refused(widget));
        EXPECT_TRUE(widget.LastError().contains(TooLarge)) << widget.LastError().toStdString();
    }
}

// A narrow picture shrunk along one axis and stretched far along the other costs dozens of filter
// taps a pixel: beyond the budget it is refused, though its surface is within the limit. A
// decoded picture loaded at a target size goes through QPainter's scaling, counted as our
// resampler's enlargement is, with each row it draws: a picture made a few pixels wide and
// millions tall costs seconds in rows alone.
TEST(MadePictureBudget, ResamplingBeyondTheTapBudgetIsRefusedIntoLastError) {
    const QByteArray narrow = pngBytes(filled(6, 2, 0xFF336699));
    const struct {
        bool frame;  // through the frame loader (our resampler), else the decoded image (QPainter)
        int32_t width, height;
        bool loads;
    } loads[] = {
        {true, 1, 100000, true},    {true, 1, 1 << 24, false}, {false, 4, 100000, true},
        {false, 4, 1 << 24, false}, {false, 4096, 4096, true}, {false, 8192, 8192, false},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(testing::Message()
                     << (l.frame ? "frame " : "image ") << l.width << " x " << l.height);
        AlphaImageLoader loader;
        const PictureRef picture = l.frame ? loader.WicLoadPictureArray(narrow, l.width, l.height)
                                           : loader.GdipLoadPictureArray(narrow, l.width, l.height);
        EXPECT_EQ(picture != nullptr, l.loads);
        EXPECT_EQ(loader.LastError().contains(TooLarge), !l.loads)
            << loader.LastError().toStdString();
    }
}

}  // namespace

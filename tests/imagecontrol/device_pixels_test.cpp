// Screens with more than one device pixel per pixel: the widget composes at the screen's ratio,
// samples a high-resolution picture directly, and keeps answering in its own pixels.

#include "alphaimage/propertybag.h"
#include "alphaimage_fixture.h"
#include "fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Black = 0xFF000000;
constexpr uint32_t White = 0xFFFFFFFF;

// A loaded instance of a fixed size on a screen of the given ratio; the composed bitmap is
// caught at each OwnerDraw, which is raised on it.
struct OnScreen : LoadedInstance {
    const QImage* composed = nullptr;

    OnScreen(qreal ratio, QSize size) : LoadedInstance(size, ratio) {
        QObject::connect(
            &image, &AlphaImage::OwnerDraw, &image,
            [this](QPainter* painter, int32_t&, int32_t&, int32_t&, int32_t&, const QImage*) {
                composed = dynamic_cast<const QImage*>(painter->device());
            },
            Qt::DirectConnection);
    }
};

// A card-sized picture with soft edges, a colour ramp and a magenta corner to key out.
QImage cardLike() {
    QImage image(97, 157, QImage::Format_ARGB32);
    for (int y = 0; y < 157; ++y)
        for (int x = 0; x < 97; ++x) {
            const int edge = std::min({x, y, 96 - x, 156 - y});
            const int alpha = edge >= 4 ? 255 : edge * 60;
            image.setPixel(x, y,
                           (x > 70 && y > 130)
                               ? qRgba(255, 0, 255, 255)
                               : qRgba((x * 7) & 255, (x * 2 + y) & 255, (y * 3) & 255, alpha));
        }
    return image;
}

struct Fnv {
    uint64_t hash = 1469598103934665603ull;
    void add(uint32_t pixel) {
        for (int k = 0; k < 4; ++k) {
            hash ^= (pixel >> (8 * k)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
};

TEST(DevicePixels, AtRatioOneEveryPixelIsAsBeforeDevicePixelsExisted) {
    // Hashes of what this library composed and painted before it knew of device pixel ratios,
    // on the default site of a 1x screen: composing and painting there must not change a bit.
    const QByteArray png = pngBytes(cardLike());
    const struct {
        float zoom, rotation;
        uint64_t composed;
    } composedRows[] = {
        {1.0f, 0.0f, 0x3e7a6545576130f9ull},
        {1.3f, 30.0f, 0x029bf98aa463dc05ull},
        {2.0f, 90.0f, 0x31599f58d9411918ull},
        {0.7f, -45.0f, 0xefef25556c3c480aull},
    };
    for (const auto& row : composedRows) {
        QWidget window;
        auto* image = new AlphaImage(&window);
        image->resize(97, 157);
        image->ReadProperties(VariantPropertyBag());
        image->SetPicture(image->GdipLoadPictureArray(png));
        image->SetZoom(row.zoom);
        image->SetRotation(row.rotation);
        Fnv fnv;
        for (int y = 0; y < 157; ++y)
            for (int x = 0; x < 97; ++x) fnv.add(image->PixelARGB(x, y));
        EXPECT_EQ(fnv.hash, row.composed) << row.zoom << " " << row.rotation;
    }
    const struct {
        float opacity;
        uint64_t painted;
    } paintedRows[] = {{1.0f, 0xb0f593d3e36512c9ull}, {0.5f, 0xc417203bd9a4efa3ull}};
    for (const auto& row : paintedRows)
        for (const bool autoRedraw : {false, true}) {
            QWidget window;
            auto* image = new AlphaImage(&window);
            image->resize(97, 157);
            image->ReadProperties(VariantPropertyBag());
            image->SetPicture(image->GdipLoadPictureArray(png));
            image->SetRotation(30.0f);
            image->SetOpacity(row.opacity);
            image->SetAutoRedraw(autoRedraw);
            QImage target(image->size(), QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::transparent);
            image->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
            Fnv fnv;
            for (int y = 0; y < 157; ++y)
                for (int x = 0; x < 97; ++x)
                    fnv.add(reinterpret_cast<const uint32_t*>(target.constScanLine(y))[x]);
            EXPECT_EQ(fnv.hash, row.painted) << row.opacity << " " << autoRedraw;
        }
}

TEST(DevicePixels, AtRatioTwoAOnePixelLineOfA2xPictureStaysOneDevicePixelWide) {
    // A 2x picture of 10 x 10 pixels: 20 x 20 black with one white column, 1 pixel wide.
    QImage sharp = filled(20, 20, Black);
    for (int y = 0; y < 20; ++y) sharp.setPixel(7, y, White);
    OnScreen s(2.0, QSize(10, 10));
    s.image.SetPicture(s.image.GdipLoadPictureArray(pngBytes(sharp), 0, 0, 2.0));
    ASSERT_NE(s.image.Picture(), nullptr);
    EXPECT_EQ(s.image.Picture()->DevicePixelRatio(), 2.0);
    s.image.PixelARGB(0, 0);  // composes
    ASSERT_NE(s.composed, nullptr);
    EXPECT_EQ(s.composed->size(), QSize(20, 20));
    for (int y : {0, 9, 19}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(s.composed->pixel(6, y), Black);
        EXPECT_EQ(s.composed->pixel(7, y), White);
        EXPECT_EQ(s.composed->pixel(8, y), Black);
    }
}

TEST(DevicePixels, AnOddWidgetAtOneAndAHalfCoversItsLastDevicePixel) {
    OnScreen s(1.5, QSize(97, 157));
    s.image.SetPicture(iconPicture(filled(97, 157, White)));
    s.image.PixelARGB(0, 0);
    ASSERT_NE(s.composed, nullptr);
    EXPECT_EQ(s.composed->size(), QSize(146, 236));
}

TEST(DevicePixels, PixelsAndSizesAreTheSameInWidgetPixelsAtOneAndTwo) {
    // The same 8 x 8 quadrant picture, at 1x on a 1x screen and at 2x on a 2x screen.
    OnScreen one(1.0, QSize(16, 16));
    one.site.canSetExtent = true;
    one.image.SetPicture(one.image.GdipLoadPictureArray(pngBytes(quadrants(8, 8))));
    OnScreen two(2.0, QSize(16, 16));
    two.site.canSetExtent = true;
    two.image.SetPicture(two.image.GdipLoadPictureArray(pngBytes(quadrants(16, 16)), 0, 0, 2.0));

    // The container sizes both to the picture's own size, in widget pixels.
    EXPECT_EQ(one.image.size(), QSize(8, 8));
    EXPECT_EQ(two.image.size(), QSize(8, 8));
    EXPECT_EQ(two.image.sizeHint(), QSize(8, 8));
    for (const QPoint at : {QPoint(0, 0), QPoint(3, 3), QPoint(4, 3), QPoint(3, 4), QPoint(7, 7),
                            QPoint(-1, 0), QPoint(8, 2)})
        EXPECT_EQ(two.image.PixelARGB(at.x(), at.y()), one.image.PixelARGB(at.x(), at.y()))
            << at.x() << "," << at.y();

    // A written pixel is a whole widget pixel: read back where it was written, and nowhere else.
    two.image.SetPixelARGB(2, 5, 0xFF123456);
    EXPECT_EQ(two.image.PixelARGB(2, 5), 0xFF123456u);
    EXPECT_NE(two.image.PixelARGB(1, 5), 0xFF123456u);
    ASSERT_NE(two.composed, nullptr);
    for (const QPoint device : {QPoint(4, 10), QPoint(5, 10), QPoint(4, 11), QPoint(5, 11)})
        EXPECT_EQ(two.composed->pixel(device), 0xFF123456u) << device.x() << "," << device.y();
}

TEST(DevicePixels, ARatioChangeRebuildsTheComposedBitmapOnce) {
    OnScreen s(1.0, QSize(10, 10));
    OwnerDrawCounter draws(s.image);
    s.image.SetPicture(iconPicture(filled(10, 10, White)));
    s.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    s.image.repaint();
    const int before = draws.count;
    s.site.ratio = 2.0;  // the window went to another screen
    s.image.repaint();
    s.image.repaint();
    EXPECT_EQ(draws.count, before + 1);
    ASSERT_NE(s.composed, nullptr);
    EXPECT_EQ(s.composed->size(), QSize(20, 20));
}

// Files "card.png" (red, 6 x 4) and, as the case asks, "card@2x.png" (green, 12 x 8) and
// "card@3x.png" (blue, 18 x 12).
TEST(DevicePixels, TheBestResolutionFileIsLoadedForTheScreen) {
    const struct {
        qreal ratio;
        bool has2x, has3x;
        QRgb colour;
        qreal pictureRatio;
    } rows[] = {
        {1.0, true, true, 0xFFFF0000, 1.0},    // a 1x screen reads the named file only
        {2.0, true, false, 0xFF00FF00, 2.0},   // @2x on a 2x screen
        {1.5, true, true, 0xFF00FF00, 2.0},    // the smallest factor that is enough
        {2.5, true, true, 0xFF0000FF, 3.0},    // ... which is 3 here
        {3.0, true, false, 0xFF00FF00, 2.0},   // else the largest below
        {2.0, false, false, 0xFFFF0000, 1.0},  // none: the named file, as at 1x
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.ratio << " " << row.has2x << row.has3x);
        QTemporaryDir folder;
        ASSERT_TRUE(filled(6, 4, 0xFFFF0000).save(folder.filePath("card.png")));
        if (row.has2x) {
            ASSERT_TRUE(filled(12, 8, 0xFF00FF00).save(folder.filePath("card@2x.png")));
        }
        if (row.has3x) {
            ASSERT_TRUE(filled(18, 12, 0xFF0000FF).save(folder.filePath("card@3x.png")));
        }

        AlphaImageLoader loader;
        loader.SetDevicePixelRatio(row.ratio);
        const PictureRef picture = loader.GdipLoadPicture(folder.filePath("card.png"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->DevicePixelRatio(), row.pictureRatio);
        EXPECT_EQ(picture->IconColour().pixel(0, 0), row.colour);
        // Its size is the named file's, whatever resolution it holds.
        EXPECT_EQ(picture->Width(), PictureObject::CreateIcon(filled(6, 4, 0), QImage())->Width());
        EXPECT_EQ(picture->Height(),
                  PictureObject::CreateIcon(filled(6, 4, 0), QImage())->Height());
        EXPECT_EQ(loader.WicLoadPicture(folder.filePath("card.png"))->DevicePixelRatio(),
                  row.pictureRatio);
    }
}

// "leaf.svg", 10 x 6: black with a white column one pixel wide at x 3, and nothing beside it.
TEST(DevicePixels, AnSvgFileIsDrawnFromItsVectorsAtTheScreensRatio) {
    QTemporaryDir folder;
    ASSERT_TRUE(fixtures::writeFile(folder.filePath("leaf.svg"),
                                    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='6'>"
                                    "<rect width='10' height='6' fill='#000'/>"
                                    "<rect x='3' width='1' height='6' fill='#fff'/></svg>"));
    const PictureRef atOne = AlphaImageLoader().GdipLoadPicture(folder.filePath("leaf.svg"));
    ASSERT_NE(atOne, nullptr);
    const struct {
        qreal ratio;
        int factor;
    } rows[] = {{1.0, 1}, {1.5, 2}, {2.0, 2}, {3.0, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        AlphaImageLoader loader;
        loader.SetDevicePixelRatio(row.ratio);
        const PictureRef picture = loader.GdipLoadPicture(folder.filePath("leaf.svg"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->DevicePixelRatio(), row.factor);
        const QImage& colour = picture->IconColour();
        ASSERT_EQ(colour.size(), QSize(10, 6) * row.factor);
        EXPECT_EQ(picture->Width(), atOne->Width());
        EXPECT_EQ(picture->Height(), atOne->Height());
        // The column drawn at the screen's size, not the 1x drawing blown up: whole device
        // pixels of white and black on either side of its edges.
        for (const int y : {0, colour.height() - 1}) {
            EXPECT_EQ(colour.pixel(3 * row.factor - 1, y), Black);
            EXPECT_EQ(colour.pixel(3 * row.factor, y), White);
            EXPECT_EQ(colour.pixel(4 * row.factor - 1, y), White);
            EXPECT_EQ(colour.pixel(4 * row.factor, y), Black);
        }
    }
    // The widget's source on a 2x screen takes the same way.
    OnScreen two(2.0, QSize(10, 6));
    two.image.setSource(QUrl::fromLocalFile(folder.filePath("leaf.svg")));
    EXPECT_EQ(two.image.image().devicePixelRatio(), 2.0);
    EXPECT_EQ(two.image.image().size(), QSize(20, 12));
}

TEST(DevicePixels, AnSvgOverBudgetAtTheScreensRatioIsReadAtItsOwnSize) {
    // 2048 x 2048 decodes freely; twice that each way from a file of a few bytes is a bomb's
    // ratio of pixels to bytes, so the 2x screen gets the picture at its own size.
    QTemporaryDir folder;
    ASSERT_TRUE(
        fixtures::writeFile(folder.filePath("big.svg"),
                            "<svg xmlns='http://www.w3.org/2000/svg' width='2048' height='2048'>"
                            "<rect width='2048' height='2048' fill='#fff'/></svg>"));
    AlphaImageLoader loader;
    loader.SetDevicePixelRatio(2.0);
    const PictureRef picture = loader.GdipLoadPicture(folder.filePath("big.svg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->DevicePixelRatio(), 1.0);
    EXPECT_EQ(picture->IconColour().size(), QSize(2048, 2048));
    EXPECT_TRUE(loader.LastError().isEmpty()) << loader.LastError().toStdString();
}

TEST(DevicePixels, AWidgetLoadsForItsOwnScreen) {
    QTemporaryDir folder;
    ASSERT_TRUE(filled(6, 4, 0xFFFF0000).save(folder.filePath("card.png")));
    ASSERT_TRUE(filled(12, 8, 0xFF00FF00).save(folder.filePath("card@2x.png")));
    OnScreen two(2.0, QSize(6, 4));
    OnScreen one(1.0, QSize(6, 4));
    EXPECT_EQ(two.image.GdipLoadPicture(folder.filePath("card.png"))->DevicePixelRatio(), 2.0);
    EXPECT_EQ(one.image.GdipLoadPicture(folder.filePath("card.png"))->DevicePixelRatio(), 1.0);
    // A source URL chooses as the loader does.
    two.image.setSource(QUrl::fromLocalFile(folder.filePath("card.png")));
    EXPECT_EQ(two.image.image().devicePixelRatio(), 2.0);
    EXPECT_EQ(two.image.image().pixel(0, 0), 0xFF00FF00u);
    one.image.setSource(QUrl::fromLocalFile(folder.filePath("card.png")));
    EXPECT_EQ(one.image.image().pixel(0, 0), 0xFFFF0000u);
}

TEST(DevicePixels, AnUnusableRatioIsRefusedIntoLastError) {
    AlphaImageLoader loader;
    const QByteArray png = pngBytes(filled(4, 4, White));
    for (const qreal ratio : {0.0, 0.5, -2.0, 100.0, std::numeric_limits<qreal>::quiet_NaN()}) {
        EXPECT_EQ(loader.GdipLoadPictureArray(png, 0, 0, ratio), nullptr) << ratio;
        EXPECT_EQ(loader.WicLoadPictureArray(png, 0, 0, 0, ratio), nullptr) << ratio;
    }
    EXPECT_FALSE(loader.LastError().isEmpty());
}

}  // namespace

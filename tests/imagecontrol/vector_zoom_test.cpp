// A vector picture shown at another size than its own is drawn from its vectors at the size it
// takes on the device, not enlarged from the bitmap prepared at its own size.

#include "alphaimage/alphaimageloader.h"
#include "alphaimage_fixture.h"
#include "fixtures.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Round and slanted edges, which an enlarged bitmap blurs and a drawing at the size shown keeps
// sharp; the uncovered corners are keyed out.
const QByteArray Badge = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12">
    <circle cx="6" cy="6" r="4.6" fill="rgb(200,30,40)"/>
    <path d="M11 11 L19 1 L19 11 Z" fill="rgb(20,90,200)"/></svg>)svg";

// The SVG rendered straight at width x height and written as a device without anti-aliasing
// writes it: opaque colour where the drawing covers at least half a pixel, transparent elsewhere.
QImage renderedStraight(int width, int height, const QByteArray& svg = Badge) {
    QImage layer(width, height, QImage::Format_ARGB32);
    layer.fill(0);
    {
        QPainter painter(&layer);
        QSvgRenderer(svg).render(&painter, QRectF(0, 0, width, height));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = layer.pixel(x, y);
            layer.setPixel(x, y, qAlpha(p) >= 128 ? (p | 0xFF000000u) : 0u);
        }
    return layer;
}

// The widget's composed pixels of its whole inner area: width x height, straight.
QImage composed(AlphaImage& image, int width, int height) {
    QImage out(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.setPixel(x, y, image.PixelARGB(x, y));
    return out;
}

int differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

// The widget's pixels against a reference drawn at the size shown: widget pixels read the
// device pixel under their centre, which lies offset from the first pixel of the reference.
QImage sampled(const QImage& reference, QSize widget, qreal ratio, QPoint offset) {
    QImage shown(widget, QImage::Format_ARGB32);
    for (int y = 0; y < widget.height(); ++y)
        for (int x = 0; x < widget.width(); ++x)
            shown.setPixel(x, y,
                           reference.pixel(offset.x() + static_cast<int>((x + 0.5) * ratio),
                                           offset.y() + static_cast<int>((y + 0.5) * ratio)));
    return shown;
}

TEST(VectorPictures, ZoomedOrStretchedTheyMatchTheSvgRenderedAtTheSizeShown) {
    const struct {
        const char* name;
        QSize widget;
        float zoom;
        bool stretch;
        qreal ratio;
        QSize drawn;    // the picture's size on the device
        QPoint offset;  // where the widget's first device pixel lies on the picture
    } rows[] = {
        {"zoom 3", {60, 36}, 3.0f, false, 1.0, {60, 36}, {0, 0}},
        {"zoom 3 in a widget that shows its middle", {30, 20}, 3.0f, false, 1.0, {60, 36}, {15, 8}},
        {"zoom 0.5", {10, 6}, 0.5f, false, 1.0, {10, 6}, {0, 0}},
        {"stretched to 50 x 40", {50, 40}, 1.0f, true, 1.0, {50, 40}, {0, 0}},
        {"zoom 2 on a screen of ratio 1.5", {40, 24}, 2.0f, false, 1.5, {60, 36}, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LoadedInstance c(row.widget, row.ratio);
        c.image.SetPicture(PictureObject::CreateEnhancedMetafile(Badge));
        c.image.SetStretch(row.stretch);
        c.image.SetZoom(row.zoom);
        const QImage shown = sampled(renderedStraight(row.drawn.width(), row.drawn.height()),
                                     row.widget, row.ratio, row.offset);
        EXPECT_EQ(
            differingPixels(composed(c.image, row.widget.width(), row.widget.height()), shown), 0);
    }
}

TEST(VectorPictures, AtZoomThreeTurnedAQuarterTheyAreTheSvgAtThreeTimesTurned) {
    LoadedInstance c(QSize(36, 60));
    c.image.SetPicture(PictureObject::CreateEnhancedMetafile(Badge));
    c.image.SetZoom(3.0f);
    c.image.SetRotation(90.0f);
    const QImage expected = renderedStraight(60, 36).transformed(QTransform().rotate(90));
    EXPECT_EQ(differingPixels(composed(c.image, 36, 60), expected), 0);
}

TEST(VectorPictures, ATurnedDrawingCutToTheWidgetHasThePixelsOfTheWholeOne) {
    // At zoom 3 turned 30 degrees the picture (60 x 36 on the device) fits an 80 x 80 widget
    // whole; a 30 x 20 widget shows its middle, which is drawn only as far as it lands there.
    LoadedInstance whole(QSize(80, 80)), cut(QSize(30, 20));
    for (LoadedInstance* c : {&whole, &cut}) {
        c->image.SetPicture(PictureObject::CreateEnhancedMetafile(Badge));
        c->image.SetZoom(3.0f);
        c->image.SetRotation(30.0f);
    }
    const QImage middle = composed(whole.image, 80, 80).copy(25, 30, 30, 20);
    EXPECT_EQ(differingPixels(composed(cut.image, 30, 20), middle), 0);
    EXPECT_GT(differingPixels(middle, filled(30, 20, 0)), 0) << "the middle shows the picture";
}

// A drawing is kept for the next composition of its picture alone: another live picture of the
// same size, shown the same way, and the first again after it, each show their own vectors.
TEST(VectorPictures, EachPictureShowsItsOwnDrawingWhateverWasDrawnBefore) {
    const QByteArray other = QByteArray(Badge).replace("rgb(200,30,40)", "rgb(30,160,60)");
    const PictureRef badge = PictureObject::CreateEnhancedMetafile(Badge),
                     green = PictureObject::CreateEnhancedMetafile(other);
    LoadedInstance c(QSize(60, 36));
    c.image.SetZoom(3.0f);
    for (const auto& [picture, svg] :
         {std::pair{badge, Badge}, std::pair{green, other}, std::pair{badge, Badge}}) {
        c.image.SetPicture(picture);
        c.image.SetRotation(90.0f);  // composed once turned, then again straight
        (void)rendered(c.image);
        c.image.SetRotation(0.0f);
        (void)rendered(c.image);
        EXPECT_EQ(differingPixels(composed(c.image, 60, 36), renderedStraight(60, 36, svg)), 0);
    }
}

// An SVG file, loaded the way a Qt program loads one, becomes a bitmap; its edges are anti-aliased
// and part of it is translucent. Its magenta square is the widget's default key colour.
const QByteArray Sign = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12">
    <circle cx="6" cy="6" r="4.6" fill="rgb(200,30,40)"/>
    <path d="M11 11 L19 1 L19 11 Z" fill="rgb(20,90,200)"/>
    <rect x="9.5" y="2.5" width="3" height="7" fill="rgb(250,220,40)" fill-opacity="0.45"/>
    <rect x="4" y="4" width="4" height="4" fill="#ff00ff"/></svg>)svg";

constexpr int32_t MagentaKey = 0x00FF00FF;
constexpr int32_t CircleKey = 0x00281EC8;  // the circle's rgb(200, 30, 40), as a mask colour

struct SignFile {
    QTemporaryDir folder;
    QString path = folder.filePath("sign.svg");
    SignFile() { EXPECT_TRUE(fixtures::writeFile(path, Sign)); }
};

// The bitmap route at a size: the file decoded straight at that size by Qt's reader, made a
// picture as the loaders make one (premultiplied) and composed at one device pixel per pixel,
// keyed on mask and turned by degrees, in a widget of whole pixels.
QImage decodedAndComposed(const QString& file, QSize size, QSize whole, int32_t mask,
                          float degrees) {
    QImageReader reader(file);
    reader.setScaledSize(size);
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(decoded.size(), size);
    LoadedInstance c(whole);
    c.image.SetMaskColor(mask);
    c.image.SetPicture(PictureObject::CreateIcon(decoded, QImage()));
    c.image.SetRotation(degrees);
    return composed(c.image, whole.width(), whole.height());
}

TEST(VectorPictures, AnSvgFileShownAtAnotherSizeIsItsFileDecodedAtThatSize) {
    const SignFile file;
    const struct {
        const char* name;
        QSize widget;
        float zoom;
        bool stretch;
        qreal ratio;
        float degrees;
        int32_t mask;
        QSize drawn;    // the picture's size on the device
        QPoint offset;  // where the widget's first device pixel lies on the picture as shown
    } rows[] = {
        {"zoom 3", {60, 36}, 3.0f, false, 1.0, 0.0f, MagentaKey, {60, 36}, {0, 0}},
        {"zoom 3 showing its middle",
         {30, 20},
         3.0f,
         false,
         1.0,
         0.0f,
         MagentaKey,
         {60, 36},
         {15, 8}},
        {"zoom 3 turned a quarter",
         {36, 60},
         3.0f,
         false,
         1.0,
         90.0f,
         MagentaKey,
         {60, 36},
         {0, 0}},
        {"zoom 3 keyed on the circle's colour",
         {60, 36},
         3.0f,
         false,
         1.0,
         0.0f,
         CircleKey,
         {60, 36},
         {0, 0}},
        {"zoom 0.5", {10, 6}, 0.5f, false, 1.0, 0.0f, MagentaKey, {10, 6}, {0, 0}},
        {"stretched to 50 x 40", {50, 40}, 1.0f, true, 1.0, 0.0f, MagentaKey, {50, 40}, {0, 0}},
        {"zoom 2 on a screen of ratio 1.5",
         {40, 24},
         2.0f,
         false,
         1.5,
         0.0f,
         MagentaKey,
         {60, 36},
         {0, 0}},
        {"zoom 1 on a screen of ratio 1.5",
         {20, 12},
         1.0f,
         false,
         1.5,
         0.0f,
         MagentaKey,
         {30, 18},
         {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QSize whole = row.degrees == 90.0f ? row.drawn.transposed() : row.drawn;
        const QImage reference =
            decodedAndComposed(file.path, row.drawn, whole, row.mask, row.degrees);
        LoadedInstance c(row.widget, row.ratio);
        c.image.SetMaskColor(row.mask);
        c.image.setSource(QUrl::fromLocalFile(file.path));
        ASSERT_TRUE(c.image.errorString().isEmpty()) << c.image.errorString().toStdString();
        c.image.SetStretch(row.stretch);
        c.image.SetZoom(row.zoom);
        c.image.SetRotation(row.degrees);
        EXPECT_EQ(differingPixels(composed(c.image, row.widget.width(), row.widget.height()),
                                  sampled(reference, row.widget, row.ratio, row.offset)),
                  0);
    }
}

// Every loader of files and bytes keeps what the picture is drawn again from.
TEST(VectorPictures, AnSvgLoadedFromFileOrBytesIsDrawnFromItsVectorsZoomed) {
    const SignFile file;
    const QImage reference =
        decodedAndComposed(file.path, QSize(60, 36), QSize(60, 36), MagentaKey, 0.0f);
    AlphaImageLoader loader;
    const struct {
        const char* name;
        PictureRef picture;
    } rows[] = {
        {"GdipLoadPicture", loader.GdipLoadPicture(file.path)},
        {"WicLoadPicture", loader.WicLoadPicture(file.path)},
        {"GdipLoadPictureArray", loader.GdipLoadPictureArray(Sign)},
        {"WicLoadPictureArray", loader.WicLoadPictureArray(Sign)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.picture, nullptr);
        LoadedInstance c(QSize(60, 36));
        c.image.SetPicture(row.picture);
        c.image.SetZoom(3.0f);
        EXPECT_EQ(differingPixels(composed(c.image, 60, 36), reference), 0);
    }
}

// A ribbon of stripes 1 x 1500 at zoom 200 is 300000 rows tall on the device: the part an 8-pixel
// column shows is more than QPainter may draw within the work budget (a row costs it as much as
// many pixels), and taller than Qt's reader draws (65535 rows) besides. The bitmap is enlarged as
// it always was, with no refusal: the very pixels of the same bitmap without a file behind it.
TEST(VectorPictures, AnSvgFileBeyondTheBudgetAtTheSizeShownIsEnlargedFromItsBitmap) {
    QByteArray ribbon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1500">)";
    for (int y = 0; y < 1500; y += 3)
        ribbon += QStringLiteral(R"(<rect y="%1" width="1" height="1.5" fill="#1e5ac8"/>)")
                      .arg(y)
                      .toLatin1();
    ribbon += "</svg>";
    QTemporaryDir folder;
    ASSERT_TRUE(fixtures::writeFile(folder.filePath("ribbon.svg"), ribbon));
    constexpr QSize Column(8, 300000);
    LoadedInstance fromFile(Column), fromPixels(Column);
    fromFile.image.setSource(QUrl::fromLocalFile(folder.filePath("ribbon.svg")));
    fromPixels.image.setImage(fromFile.image.image());  // the same pixels, no file behind them
    for (LoadedInstance* c : {&fromFile, &fromPixels}) c->image.SetZoom(200.0f);
    int differing = 0, shown = 0;
    for (int y = 0; y < Column.height(); y += 97)
        for (int x = 0; x < Column.width(); ++x) {
            const uint32_t pixel = fromFile.image.PixelARGB(x, y);
            differing += pixel != fromPixels.image.PixelARGB(x, y) ? 1 : 0;
            shown += pixel >> 24 != 0 ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(shown, 0) << "the column shows the picture";
    EXPECT_TRUE(fromFile.image.LastError().isEmpty()) << fromFile.image.LastError().toStdString();
}

}  // namespace

// Composition and painting: where the picture lands in the composed bitmap, what the paint puts
// on the surface, and when the caches are rebuilt.

#include "alphaimage/propertybag.h"
#include "alphaimage_fixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;
constexpr uint32_t Blue = 0xFF0000FF;
constexpr uint32_t White = 0xFFFFFFFF;

// A loaded instance holding the given picture.
struct Composed : LoadedInstance {
    Composed(QSize size, const QImage& picture) : LoadedInstance(size) {
        image.SetPicture(iconPicture(picture));
    }
};

TEST(Composition, ZoomOneShiftsAnOddSizedPictureHalfAPixelRightAndDown) {
    // One white pixel in the middle of a black 5 x 5 picture, in a 5 x 5 widget: ClientLeft is
    // round(-2.5) = -2, so the picture covers 0.5 .. 5.5 and the pixel spreads evenly over two
    // columns and two rows.
    QImage picture = filled(5, 5, 0xFF000000);
    picture.setPixel(2, 2, White);
    Composed c(QSize(5, 5), picture);
    const uint32_t spread = c.image.PixelARGB(2, 2);
    EXPECT_EQ(c.image.PixelARGB(3, 2), spread);
    EXPECT_EQ(c.image.PixelARGB(2, 3), spread);
    EXPECT_EQ(c.image.PixelARGB(3, 3), spread);
    const uint32_t grey = spread & 0xFF;
    EXPECT_GT(grey, 0x20u);
    EXPECT_LT(grey, 0xC0u);
    EXPECT_EQ(c.image.PixelARGB(0, 0) & 0xFFFFFF, 0u);
}

TEST(Composition, PlacementTable) {
    // 8 x 8 quadrant picture; sample points well inside each quadrant's footprint.
    const struct {
        const char* name;
        QSize widget;
        float zoom;
        float rotation;
        bool stretch;
        QPoint at[4];
        uint32_t expected[4];
    } rows[] = {
        // clang-format off
        {"zoom 1 is centred at its own size", {16, 16}, 1.0f, 0.0f, false,
         {{5, 5}, {10, 5}, {5, 10}, {2, 2}}, {Red, Green, Blue, 0}},
        {"zoom 2 doubles about the centre", {16, 16}, 2.0f, 0.0f, false,
         {{3, 3}, {12, 3}, {3, 12}, {12, 12}}, {Red, Green, Blue, White}},
        {"zoom -2 counts by its absolute value", {16, 16}, -2.0f, 0.0f, false,
         {{3, 3}, {12, 3}, {3, 12}, {12, 12}}, {Red, Green, Blue, White}},
        {"zoom 0 draws at the picture's own size", {16, 16}, 0.0f, 0.0f, false,
         {{5, 5}, {10, 5}, {5, 10}, {2, 2}}, {Red, Green, Blue, 0}},
        {"zoom 2 is clipped by the widget", {8, 8}, 2.0f, 0.0f, false,
         {{0, 0}, {7, 0}, {0, 7}, {7, 7}}, {Red, Green, Blue, White}},
        {"rotation 90 turns clockwise", {8, 8}, 1.0f, 90.0f, false,
         {{1, 1}, {6, 1}, {1, 6}, {6, 6}}, {Blue, Red, White, Green}},
        {"stretch fills the widget whatever the zoom", {24, 12}, 3.0f, 0.0f, true,
         {{4, 2}, {19, 2}, {4, 9}, {19, 9}}, {Red, Green, Blue, White}},
        // The stretched 24 x 12 rectangle stands upright: 12 wide, 24 high, its ends cut off.
        {"rotation 90 turns the stretched rectangle", {24, 12}, 1.0f, 90.0f, true,
         {{8, 0}, {15, 0}, {2, 6}, {21, 6}}, {Blue, Red, 0, 0}},
        // clang-format on
    };
    for (const auto& row : rows) {
        Composed c(row.widget, quadrants(8, 8));
        c.image.SetStretch(row.stretch);
        c.image.SetZoom(row.zoom);
        c.image.SetRotation(row.rotation);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.image.PixelARGB(row.at[i].x(), row.at[i].y()), row.expected[i])
                << row.name << " at " << row.at[i].x() << "," << row.at[i].y();
    }
}

TEST(Composition, MaskColourKeysOutMagentaUnlessNone) {
    QImage picture = filled(4, 4, Green);
    picture.setPixel(1, 1, 0xFFFF00FF);
    Composed c(QSize(4, 4), picture);
    EXPECT_EQ(rendered(c.image).pixel(1, 1) >> 24, 0u);
    c.image.SetMaskColor(-1);
    EXPECT_EQ(rendered(c.image).pixel(1, 1), 0xFFFF00FFu);
    EXPECT_EQ(c.image.PixelARGB(1, 1), 0xFFFF00FFu);
}

TEST(Composition, OpacityHalvesThePaintedAlphaButNotTheComposedPixel) {
    Composed c(QSize(4, 4), filled(4, 4, 0xFF3366CC));
    c.image.SetOpacity(0.5f);
    const QImage painted = rendered(c.image);
    for (const QPoint at : {QPoint(0, 0), QPoint(3, 3)}) {
        EXPECT_NEAR(qAlpha(painted.pixel(at)), 128, 1);
        EXPECT_NEAR(qBlue(painted.pixel(at)), 0xCC, 2);  // colour unchanged
    }
    EXPECT_EQ(c.image.PixelARGB(0, 0), 0xFF3366CCu);
}

// A composition for new settings is drawn on the last one's surface where nothing else holds it
// (here: placed top left, so not shared with other instances) and keeps nothing of its pixels:
// where the new one draws nothing, it is transparent, whichever way it is drawn.
TEST(Composition, ANewCompositionKeepsNothingOfTheLastOne) {
    const struct {
        const char* name;
        std::function<void(AlphaImage&)> change;
        QPoint uncovered;  // drawn by the first composition, not by the second
    } changes[] = {
        {"turned 45 degrees", [](AlphaImage& i) { i.SetRotation(45.0f); }, {1, 1}},
        {"zoomed to 0.5", [](AlphaImage& i) { i.SetZoom(0.5f); }, {38, 38}},
        {"turned a quarter and zoomed to 0.7",
         [](AlphaImage& i) {
             i.SetRotation(90.0f);
             i.SetZoom(0.7f);
         },
         {38, 38}},
        {"without a picture",
         [](AlphaImage& i) { i.SetPicture(PictureObject::CreateNone()); },
         {38, 38}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        Composed composed(QSize(60, 60), filled(40, 40, Red));
        composed.image.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (void)rendered(composed.image);
        ASSERT_EQ(composed.image.PixelARGB(c.uncovered.x(), c.uncovered.y()), Red);
        c.change(composed.image);
        (void)rendered(composed.image);
        EXPECT_EQ(composed.image.PixelARGB(c.uncovered.x(), c.uncovered.y()), 0u);
    }
}

// A paint that composes paints the composition's rows as its draw finishes them (a large one is
// drawn in bands): it shows what a later paint of the kept composition shows, every row once, at
// any opacity, clipped to part of the widget or not, and the rows beyond the picture too.
TEST(Composition, APaintThatComposesShowsWhatTheKeptCompositionShows) {
    const struct {
        const char* name;
        float opacity;
        QRegion region;  // what the paint asks for; empty: all
        bool ownerDraw = false;
    } cases[] = {
        {"opaque", 1.0f, {}},
        {"translucent", 0.6f, {}},
        {"translucent, part of the widget", 0.6f, QRegion(50, 40, 230, 170)},
        {"over what an OwnerDraw handler drew", 0.6f, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Composed composed(QSize(400, 300), quadrants(240, 200));
        if (c.ownerDraw)
            QObject::connect(
                &composed.image, &AlphaImage::OwnerDraw, &composed.image,
                [](QPainter* painter, int32_t&, int32_t&, int32_t&, int32_t&, const QImage*) {
                    painter->fillRect(QRectF(0, 0, 400, 300), QColor::fromRgba(0x8000FF00u));
                },
                Qt::DirectConnection);
        composed.image.SetRotation(30.0f);
        composed.image.SetOpacity(c.opacity);
        const auto paint = [&] {
            QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::transparent);
            composed.image.render(&target, QPoint(), c.region, QWidget::DrawChildren);
            return target;
        };
        const QImage whileComposing = paint();
        EXPECT_EQ(whileComposing, paint());
        EXPECT_NE(whileComposing.pixel(200, 150), 0u) << "the picture is shown";
        if (c.ownerDraw) {
            EXPECT_NE(whileComposing.pixel(2, 2), 0u) << "so is the handler's fill";
        }
    }
}

TEST(Composition, OwnerDrawDrawsBeneathAndCanWithholdThePicture) {
    Composed c(QSize(4, 4), filled(2, 2, Red));
    QObject::connect(
        &c.image, &AlphaImage::OwnerDraw, &c.image,
        [](QPainter* painter, int32_t&, int32_t&, int32_t& width, int32_t&, const QImage* picture) {
            ASSERT_NE(painter, nullptr);
            EXPECT_NE(picture, nullptr);
            painter->setCompositionMode(QPainter::CompositionMode_Source);
            painter->fillRect(QRectF(0, 0, 4, 4), QColor::fromRgba(Green));
            width = 0;
        },
        Qt::DirectConnection);
    c.image.Repaint();                          // not prepared yet: nothing happens
    EXPECT_EQ(c.image.PixelARGB(1, 1), Green);  // the picture was not drawn over the handler's fill
    EXPECT_EQ(rendered(c.image).pixel(1, 1), Green);
}

TEST(Composition, AutoRedrawPaintsTheCachedCopyUntilRefreshed) {
    for (const bool autoRedraw : {false, true}) {
        Composed c(QSize(4, 4), filled(4, 4, Red));
        c.image.SetAutoRedraw(autoRedraw);
        OwnerDrawCounter draws(c.image);
        EXPECT_EQ(rendered(c.image).pixel(1, 1), Red);
        EXPECT_EQ(draws.count, 1);
        // A pixel written into the composed image shows only where no finished copy is kept.
        c.image.SetPixelARGB(1, 1, Blue);
        EXPECT_EQ(rendered(c.image).pixel(1, 1), autoRedraw ? Red : Blue)
            << "AutoRedraw " << autoRedraw;
        EXPECT_EQ(draws.count, 1);
        c.image.Refresh();
        EXPECT_EQ(rendered(c.image).pixel(1, 1), Blue);
        c.image.Repaint();  // composes again, which drops the written pixel
        EXPECT_EQ(rendered(c.image).pixel(1, 1), Red);
        EXPECT_EQ(draws.count, 2);
    }
}

TEST(Composition, PixelArgbOutsideOrWithoutBitmapIsZero) {
    Composed c(QSize(4, 4), filled(4, 4, Red));
    EXPECT_EQ(c.image.PixelARGB(4, 0), 0u);
    EXPECT_EQ(c.image.PixelARGB(-1, 2), 0u);
    c.image.SetPixelARGB(9, 9, Blue);  // ignored
    AlphaImage empty;
    empty.resize(0, 0);
    EXPECT_EQ(empty.PixelARGB(0, 0), 0u);
}

TEST(Composition, TransparentPixelsShowTheSiblingBeneath) {
    // The table stacks a card over a coloured label: only the picture's own pixels may cover it.
    QWidget table;
    table.resize(20, 20);
    auto* label = new QLabel(&table);
    label->setGeometry(0, 0, 20, 20);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    label->setPalette(palette);
    QImage picture = filled(10, 10, Red);
    for (int x = 0; x < 10; ++x) picture.setPixel(x, 0, 0x00000000);
    auto* card = new AlphaImage(&table);
    card->ReadProperties(VariantPropertyBag());
    card->setGeometry(0, 0, 10, 10);
    card->SetPicture(iconPicture(picture));
    card->raise();

    const QImage shown = table.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(5, 5), Red);
    EXPECT_EQ(shown.pixel(15, 15), Blue);
    // The transparent top row (drawn half a pixel down) lets the label through.
    EXPECT_EQ(qRed(shown.pixel(5, 0)), 0);
    EXPECT_GT(qBlue(shown.pixel(5, 0)), 0x70);
}

TEST(Composition, LayeredWindowShowsTheComposedImage) {
    Composed c(QSize(4, 4), filled(4, 4, 0x80FF0000));
    QWidget window;
    window.resize(4, 4);
    EXPECT_FALSE(c.image.GdipUpdateLayeredWindow(nullptr));
    EXPECT_FALSE(c.image.GdipUpdateLayeredWindow(&window));  // nothing composed yet
    EXPECT_EQ(c.image.PixelARGB(0, 0), 0x80FF0000u);         // composes
    EXPECT_TRUE(c.image.GdipUpdateLayeredWindow(&window));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    QImage shown(4, 4, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    window.render(&shown);
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32).pixel(2, 2), 0x80FF0000u);

    QWidget child(&window);
    EXPECT_FALSE(c.image.GdipUpdateLayeredWindow(&child));
}

}  // namespace

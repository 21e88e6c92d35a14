// The table on a screen with two device pixels per logical pixel (QT_SCALE_FACTOR 2):
// the same layout in logical pixels, the art drawn from its 2x files pixel for pixel.
#include "alphaimage/alphaimage.h"
#include "table_driver.h"

#include <QImageReader>

#include <gtest/gtest.h>

namespace taviro::testing {
namespace {

// Qt reads the scale factor when the application starts, which is after this and before any test.
const bool kTwoDevicePixels = qputenv("QT_SCALE_FACTOR", "2");

// The pixels alone, so images of different resolutions compare by what they hold.
QImage Pixels(QImage image) {
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Decoded(const QString& path) { return Pixels(QImageReader(path).read()); }

TEST(TableAt2x, TheScreenReallyHasTwoDevicePixelsPerPixel) {
    TableDriver t(1);
    ASSERT_TRUE(kTwoDevicePixels);
    ASSERT_EQ(t.Form().devicePixelRatioF(), 2.0);
    EXPECT_EQ(t.Form().size(), QSize(978, 614));
}

TEST(TableAt2x, TableArtIsDrawnFromItsTwiceAsLargeFilePixelForPixel) {
    TableDriver t(1);
    QPixmap shot = t.Form().grab();
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
    const QImage window = Pixels(shot.toImage());
    const QImage art = Decoded(QStringLiteral(":/table@2x.jpg"));
    ASSERT_EQ(art.size(), QSize(2000, 1400));
    // Free of controls at the start of a game: the empty play line and the right-hand gap.
    for (const QRect logical : {QRect(300, 200, 40, 40), QRect(640, 250, 30, 30)}) {
        const QRect device(logical.topLeft() * 2, logical.size() * 2);
        EXPECT_EQ(window.copy(device), art.copy(device)) << logical.x() << "," << logical.y();
    }
}

TEST(TableAt2x, DeckAndBannersShowTheirTwiceAsLargePictures) {
    TableDriver t(1);
    const QPixmap back = t.Find<QLabel>("Image1")->pixmap();
    EXPECT_EQ(back.devicePixelRatio(), 2.0);
    EXPECT_EQ(back.size(), QSize(260, 342));

    const QImage strip = Decoded(QStringLiteral(":/clans@2x.bmp"));
    ASSERT_EQ(strip.size(), QSize(594, 200));
    for (int e = 1; e <= 12; ++e) {
        SCOPED_TRACE(e);
        auto* emblem = t.Find<QLabel>("Iclan", e);
        EXPECT_EQ(emblem->geometry(),
                  QRect(224 + 99 * ((e - 1) / 3), 8 + 25 * ((e - 1) % 3), 74, 100));
        const QPixmap cell = emblem->pixmap();
        EXPECT_EQ(cell.devicePixelRatio(), 2.0);
        const int clan = (e - 1) / 3;
        EXPECT_EQ(Pixels(cell.toImage()), strip.copy(148 * clan, 0, 148, 200));
    }
}

TEST(TableAt2x, CardsAreDrawnFromTheirTwiceAsLargePicturesPixelForPixel) {
    TableDriver t(1);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        auto* card = t.Find<AlphaImage>("aiCard", k);
        ASSERT_NE(card->Picture(), nullptr);
        EXPECT_EQ(card->Picture()->DevicePixelRatio(), 2.0);
        EXPECT_EQ(card->size(), QSize(97, 157));
        const std::string_view file =
            KindImages[static_cast<size_t>(KindInSlot(t.State(), static_cast<int16_t>(k)))];
        const QString name = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
        const QImage sharp = Decoded(Form1::DefaultImageFolder() + QLatin1Char('/') +
                                     name.chopped(4) + QStringLiteral("@2x.png"));
        ASSERT_EQ(sharp.size(), QSize(194, 314));
        const QImage shot = Pixels(card->grab().toImage());
        ASSERT_EQ(shot.size(), QSize(194, 314));
        // The picture lands half a pixel right of and below the widget's corner: one device
        // pixel. Its opaque middle is the file's pixels, unresampled.
        const QRect middle(20, 30, 150, 250);
        EXPECT_EQ(shot.copy(middle), sharp.copy(middle.translated(-1, -1)));
    }
}

}  // namespace
}  // namespace taviro::testing

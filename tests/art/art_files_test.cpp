// The shipped pictures, checked for what the game relies on: names, sizes, file formats,
// no key-colour pixels in the cards, see-through card corners and dark spots under white text.
// Every picture comes twice: at its own size and as "name@2x" with twice the pixels each way,
// for screens with two device pixels per logical pixel; both are held to the same rules.
#include "game.h"
#include "window/table_layout.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

QString sourcePath(const std::string& relative) {
    return QString::fromStdString(std::string(TAVIRO_SOURCE_DIR) + "/" + relative);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint32_t bigEndian32(const QByteArray& b, int at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

uint32_t littleEndian(const QByteArray& b, int at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(b[at + i]);
    return value;
}

// Walks the JPEG marker segments up to the scan data and returns the first frame marker
// (0xC0 baseline, 0xC2 progressive, ...), or nothing for a broken stream.
std::optional<int> jpegFrameMarker(const QByteArray& b) {
    if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8)
        return std::nullopt;
    int at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) return std::nullopt;
        const int marker = static_cast<uint8_t>(b[at + 1]);
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) return marker;
        if (marker == 0xDA)  // scan data before any frame header
            return std::nullopt;
        const int length = static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
        at += 2 + length;
    }
    return std::nullopt;
}

// The filter byte of each row of an 8-bit RGBA PNG file, from its inflated image data.
std::vector<int> pngRowFilters(const QByteArray& b, QSize size) {
    const qsizetype rowBytes = 1 + qsizetype{size.width()} * 4;
    QByteArray data;
    const uint32_t expected = static_cast<uint32_t>(rowBytes * size.height());
    for (int shift : {24, 16, 8, 0}) data.append(static_cast<char>(expected >> shift & 0xFF));
    for (qsizetype at = 8; at + 8 <= b.size();) {
        const qsizetype length = bigEndian32(b, static_cast<int>(at));
        if (b.mid(at + 4, 4) == "IDAT") data.append(b.mid(at + 8, length));
        at += 12 + length;
    }
    const QByteArray pixels = qUncompress(data);
    std::vector<int> filters;
    for (qsizetype row = 0; row + rowBytes <= pixels.size(); row += rowBytes)
        filters.push_back(static_cast<uint8_t>(pixels[row]));
    return filters;
}

// The successive-approximation bits (Ah, Al) of every scan of a JPEG file, in order.
std::vector<int> jpegScanApproximations(const QByteArray& b) {
    std::vector<int> scans;
    int at = 2;
    while (at + 4 <= b.size() && static_cast<uint8_t>(b[at]) == 0xFF) {
        const int marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xD9) break;
        const int length = static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
        at += 2 + length;
        if (marker != 0xDA) continue;
        scans.push_back(static_cast<uint8_t>(b[at - 1]));
        // Past the entropy-coded data: to the next marker that is neither a stuffed byte nor
        // a restart.
        while (at + 1 < b.size() &&
               !(static_cast<uint8_t>(b[at]) == 0xFF && static_cast<uint8_t>(b[at + 1]) != 0 &&
                 (static_cast<uint8_t>(b[at + 1]) & 0xF8) != 0xD0))
            ++at;
    }
    return scans;
}

double meanLuma(const QImage& image, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            sum += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
        }
    return sum / (area.width() * area.height());
}

// The @2x file beside a picture: "img/ninja.png" gives "img/ninja@2x.png".
std::string at2x(const std::string& path) {
    const size_t dot = path.rfind('.');
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

std::string fileAt(const std::string& path, int scale) { return scale == 1 ? path : at2x(path); }

QString cardPath(int kind, int scale) {
    return sourcePath(
        fileAt("img/" + std::string(taviro::KindImages[static_cast<size_t>(kind)]), scale));
}

// Reads a picture as the pixels it holds, whatever resolution Qt infers from an "@2x" name.
QImage readPixels(const QString& path) {
    QImage image(path);
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Mean absolute difference per channel between a 2x picture brought down to 1x and the 1x one:
// small when both show the same thing in the same place.
double meanDifferenceAt1x(const QImage& one, const QImage& two) {
    const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage base = one.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) {
            const QRgb a = base.pixel(x, y);
            const QRgb b = down.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    return sum / (4.0 * base.width() * base.height());
}

const QSize CardSize(97, 157);

TEST(CardPictures, EveryKindHasAnRgbaPngOfCardSizeAtBothScales) {
    for (int scale : {1, 2})
        for (int kind = 1; kind <= taviro::KindCount; ++kind) {
            SCOPED_TRACE(cardPath(kind, scale).toStdString());
            const QSize size = CardSize * scale;
            const QByteArray bytes = readAll(cardPath(kind, scale));
            ASSERT_GE(bytes.size(), 33);
            EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            EXPECT_EQ(bytes.mid(12, 4), "IHDR");
            EXPECT_EQ(bigEndian32(bytes, 16), static_cast<uint32_t>(size.width()));
            EXPECT_EQ(bigEndian32(bytes, 20), static_cast<uint32_t>(size.height()));
            EXPECT_EQ(static_cast<int>(bytes[24]), 8);  // bits per sample
            EXPECT_EQ(static_cast<int>(bytes[25]), 6);  // colour type: truecolour with alpha
            // Stored with real compression: a card is mostly flat colour, and the raw pixels
            // would be four bytes each.
            EXPECT_LT(bytes.size(), size.width() * size.height() * 4 / 3);

            // Unfiltered rows, which the table decodes at start-up for a third fewer
            // instructions than filtered ones.
            const std::vector<int> filters = pngRowFilters(bytes, size);
            EXPECT_EQ(std::ssize(filters), size.height());
            EXPECT_EQ(std::count(filters.begin(), filters.end(), 0), std::ssize(filters));

            const QImage image = QImage::fromData(bytes, "PNG");
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), size);
            EXPECT_TRUE(image.hasAlphaChannel());
        }
}

TEST(Icons, PngsHaveUnfilteredRows) {
    // The window reads six of them at start-up.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string file = "packaging/icons/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/io.github.taviro.Solitaire.png";
        SCOPED_TRACE(file);
        const std::vector<int> filters =
            pngRowFilters(readAll(sourcePath(file)), QSize(size, size));
        EXPECT_EQ(std::ssize(filters), size);
        EXPECT_EQ(std::count(filters.begin(), filters.end(), 0), std::ssize(filters));
    }
}

TEST(CardPictures, EveryKindHasItsSceneInTheArtSources) {
    // The renderer draws img/<file>.png from art/cards/<file>.svg for every row of the kind table.
    for (int kind = 1; kind <= taviro::KindCount; ++kind) {
        std::string scene(taviro::KindImages[static_cast<size_t>(kind)]);
        scene.replace(scene.rfind(".png"), 4, ".svg");
        SCOPED_TRACE(scene);
        EXPECT_TRUE(QFile::exists(sourcePath("art/cards/" + scene)));
    }
}

TEST(CardPictures, NoPixelTurnsIntoTheKeyColour) {
    // The widget keys out pure magenta, and it sees the pixels after a premultiplied round trip.
    for (int scale : {1, 2})
        for (int kind = 1; kind <= taviro::KindCount; ++kind) {
            SCOPED_TRACE(cardPath(kind, scale).toStdString());
            const QImage straight = readPixels(cardPath(kind, scale));
            ASSERT_FALSE(straight.isNull());
            const QImage roundTrip = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                         .convertToFormat(QImage::Format_ARGB32);
            int keyed = 0;
            for (const QImage* image : {&straight, &roundTrip})
                for (int y = 0; y < image->height(); ++y)
                    for (int x = 0; x < image->width(); ++x)
                        if ((image->pixel(x, y) & 0xFFFFFFu) == 0xFF00FFu &&
                            qAlpha(image->pixel(x, y)) > 0)
                            ++keyed;
            EXPECT_EQ(keyed, 0);
        }
}

TEST(CardPictures, CornersAreSeeThroughFaceIsOpaqueEdgesAreSoft) {
    for (int scale : {1, 2})
        for (int kind = 1; kind <= taviro::KindCount; ++kind) {
            SCOPED_TRACE(cardPath(kind, scale).toStdString());
            const QImage image = readPixels(cardPath(kind, scale));
            ASSERT_EQ(image.size(), CardSize * scale);
            const int right = image.width() - 1;
            const int bottom = image.height() - 1;
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
                EXPECT_LE(qAlpha(image.pixel(corner)), 64) << corner.x() << "," << corner.y();
            EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);

            int partial = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const int a = qAlpha(image.pixel(x, y)); a > 0 && a < 255) ++partial;
            EXPECT_GE(partial, 100 * scale) << "the outline should fade out, not stop hard";
        }
}

TEST(CardPictures, TwiceAsLargeFileShowsTheSameCard) {
    for (int kind = 1; kind <= taviro::KindCount; ++kind) {
        SCOPED_TRACE(cardPath(kind, 2).toStdString());
        const QImage one = readPixels(cardPath(kind, 1));
        const QImage two = readPixels(cardPath(kind, 2));
        ASSERT_EQ(two.size(), one.size() * 2);
        EXPECT_LT(meanDifferenceAt1x(one, two), 6.0);
    }
}

TEST(CardPictures, DifferenceAt1xTellsADifferentOrShiftedPictureApart) {
    const QImage one = readPixels(cardPath(1, 1));
    const QImage other = readPixels(cardPath(4, 2));                         // another kind
    const QImage shifted = readPixels(cardPath(1, 2)).copy(2, 2, 194, 314);  // 1 card pixel off
    EXPECT_GT(meanDifferenceAt1x(one, other), 12.0);
    EXPECT_GT(meanDifferenceAt1x(one, shifted), 6.0);
}

struct JpegCase {
    const char* file;
    QSize size;
    QRect darkUnderWhiteText;  // in picture pixels
};

TEST(TableArt, JpegsAreProgressiveOfTheirSizeAndDarkUnderWhiteTextAtBothScales) {
    const JpegCase cases[] = {
        // the score label
        {"table/resources/table.jpg", QSize(1000, 700), taviro::layout::Score},
        // the cards-left count, (74, 141) 41 x 33 on the back shown at 120 x 180
        {"table/resources/cardback.jpg", QSize(130, 171), QRect(80, 134, 45, 34)},
    };
    for (const JpegCase& c : cases) {
        QImage pictures[3];
        for (int scale : {1, 2}) {
            const std::string file = fileAt(c.file, scale);
            SCOPED_TRACE(file);
            const QByteArray bytes = readAll(sourcePath(file));
            EXPECT_EQ(jpegFrameMarker(bytes), 0xC2);
            const QImage image = QImage::fromData(bytes, "JPEG");
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), c.size * scale);
            const QRect dark(c.darkUnderWhiteText.topLeft() * scale,
                             c.darkUnderWhiteText.size() * scale);
            EXPECT_LT(meanLuma(image, dark), 80.0);
            pictures[scale] = image;
        }
        SCOPED_TRACE(c.file);
        EXPECT_LT(meanDifferenceAt1x(pictures[1], pictures[2]), 6.0);
    }
}

TEST(TableArt, JpegScansGiveEachCoefficientWhole) {
    // No scan refines coefficients a bit at a time, which doubles the table art's decoding.
    for (const char* base : {"table/resources/table.jpg", "table/resources/cardback.jpg"})
        for (int scale : {1, 2}) {
            const std::string file = fileAt(base, scale);
            SCOPED_TRACE(file);
            const std::vector<int> scans = jpegScanApproximations(readAll(sourcePath(file)));
            EXPECT_GE(scans.size(), 2u);
            EXPECT_EQ(std::count(scans.begin(), scans.end(), 0), std::ssize(scans));
        }
    // Qt's own progressive writer refines: the check sees it.
    QBuffer refined;
    refined.open(QIODevice::WriteOnly);
    QImageWriter writer(&refined, "jpeg");
    writer.setProgressiveScanWrite(true);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(writer.write(image));
    const std::vector<int> scans = jpegScanApproximations(refined.data());
    EXPECT_GT(std::count_if(scans.begin(), scans.end(), [](int s) { return s != 0; }), 0);
}

TEST(TableArt, JpegFrameMarkerIsFoundPastOtherSegments) {
    // SOI, an APP0 segment of length 4, then a baseline frame header.
    const QByteArray baseline("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x02", 12);
    EXPECT_EQ(jpegFrameMarker(baseline), 0xC0);
    EXPECT_EQ(jpegFrameMarker(QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6)), std::nullopt);
    EXPECT_EQ(jpegFrameMarker(QByteArray("GIF89a", 6)), std::nullopt);
}

TEST(Banners, StripIs24BitBmpWithEachClanInItsCellAtBothScales) {
    QImage strips[3];
    for (int scale : {1, 2}) {
        const std::string file = fileAt("table/resources/clans.bmp", scale);
        SCOPED_TRACE(file);
        const QSize size = QSize(297, 100) * scale;
        const QByteArray bytes = readAll(sourcePath(file));
        ASSERT_GE(bytes.size(), 54);
        EXPECT_TRUE(bytes.startsWith("BM"));
        EXPECT_GE(littleEndian(bytes, 14, 4), 40u);                                  // header size
        EXPECT_EQ(littleEndian(bytes, 18, 4), static_cast<uint32_t>(size.width()));  // width
        EXPECT_EQ(static_cast<int32_t>(littleEndian(bytes, 22, 4)), size.height());  // bottom-up
        EXPECT_EQ(littleEndian(bytes, 28, 2), 24u);  // bits per pixel
        EXPECT_EQ(littleEndian(bytes, 30, 4), 0u);   // uncompressed

        const QImage strip = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(strip.size(), size);
        const int cell = 74 * scale;
        for (int clan = 1; clan <= 4; ++clan) {
            SCOPED_TRACE(clan);
            const uint32_t bgr = taviro::ClanColors[static_cast<size_t>(clan)];
            const int r = static_cast<int>(bgr & 0xFF);
            const int g = static_cast<int>(bgr >> 8 & 0xFF);
            const int b = static_cast<int>(bgr >> 16 & 0xFF);
            int matching = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = cell * (clan - 1); x < cell * clan; ++x) {
                    const QRgb c = strip.pixel(x, y);
                    if (std::abs(qRed(c) - r) <= 3 && std::abs(qGreen(c) - g) <= 3 &&
                        std::abs(qBlue(c) - b) <= 3)
                        ++matching;
                }
            EXPECT_GE(matching, cell * size.height() / 5)
                << "too little of the clan colour in its cell";
        }
        strips[scale] = strip;
    }
    EXPECT_LT(meanDifferenceAt1x(strips[1], strips[2]), 6.0);
}

}  // namespace

// The two clipboard bitmap blocks, byte for byte, and what the widget puts on the clipboard.

#include "alphaimage_fixture.h"
#include "picture/clipboarddib.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Reads are unaligned-safe, which matters because the file header has 32-bit fields at offsets 2,
// 6 and 10. The offset is not checked against the length, so callers assert the block's size
// first.
uint32_t at32(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

uint16_t at16(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<uint16_t>(bytes.constData() + offset);
}

TEST(ClipboardDib, HeadersForA97By157Picture) {
    const int32_t stride = 97 * 4;
    std::vector<uchar> rows(size_t(stride) * 157);
    // Multiplying by 7 runs through all 256 byte values before repeating, and a row is 388 bytes,
    // so row 1 starts at 2716 mod 256 = 156 where row 0 starts at 0. Shifted, swapped or flipped
    // rows therefore fail the byte comparison below.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uchar(i * 7);

    // The plain block is a 40-byte header followed by three 4-byte colour masks, hence 52. The V5
    // header holds its masks inside its own 124 bytes.
    const struct {
        ClipboardDibFormat format;
        qsizetype headerSize;
    } formats[] = {{ClipboardDibFormat::Dib, 52}, {ClipboardDibFormat::DibV5, 124}};
    for (const auto& f : formats) {
        const auto block = BuildClipboardDib(f.format, 97, 157, stride, rows.data());
        ASSERT_TRUE(block.has_value());
        ASSERT_EQ(block->size(), 97 * 4 * 157 + f.headerSize);
        EXPECT_EQ(at32(*block, 0), f.headerSize == 52 ? 40u : 124u);
        EXPECT_EQ(int32_t(at32(*block, 4)), 97);
        // A negative height marks the rows as stored top-down, which is why the pixel bytes can be
        // compared below without reversing them.
        EXPECT_EQ(int32_t(at32(*block, 8)), -157);
        EXPECT_EQ(at16(*block, 12), 1);
        EXPECT_EQ(at16(*block, 14), 32);
        // Compression 3 is BI_BITFIELDS: the channel layout comes from the masks at offset 40
        // onwards.
        EXPECT_EQ(at32(*block, 16), 3u);
        EXPECT_EQ(at32(*block, 20), uint32_t(stride * 157));
        for (qsizetype offset : {24, 28, 32, 36}) EXPECT_EQ(at32(*block, offset), 0u) << offset;
        EXPECT_EQ(at32(*block, 40), 0x00FF0000u);
        EXPECT_EQ(at32(*block, 44), 0x0000FF00u);
        EXPECT_EQ(at32(*block, 48), 0x000000FFu);
        if (f.headerSize == 124) {
            EXPECT_EQ(at32(*block, 52), 0xFF000000u);
            for (qsizetype offset = 56; offset < 124; offset += 4)
                EXPECT_EQ(at32(*block, offset), 0u) << offset;
        }
        EXPECT_EQ(block->mid(f.headerSize),
                  QByteArray(reinterpret_cast<const char*>(rows.data()), qsizetype(rows.size())));

        const auto built = BuildBmpFile(f.format, 97, 157, stride, rows.data());
        ASSERT_TRUE(built.has_value());
        const QByteArray& file = *built;
        EXPECT_EQ(file.left(2), QByteArray("BM"));
        EXPECT_EQ(at32(file, 2), uint32_t(file.size()));
        EXPECT_EQ(at32(file, 6), 0u);
        // Pixels start after the 14-byte file header and the block's header: at 66 for the plain
        // form, 138 for V5.
        EXPECT_EQ(at32(file, 10), uint32_t(14 + f.headerSize));
        EXPECT_EQ(file.mid(14), *block);
    }
}

TEST(ClipboardDib, SizesBeyondThirtyTwoBitsAreRefused) {
    // Four bytes back these huge claimed sizes, so a refusal has to come before any row is read.
    const uchar pixel[4] = {};
    // 160000 * 20000 is 3200000000 bytes, above the signed 32-bit limit of 2147483647.
    EXPECT_FALSE(
        BuildClipboardDib(ClipboardDibFormat::Dib, 40000, 20000, 160000, pixel).has_value());
    // The single row of 2147483547 bytes still fits in a signed 32-bit size; the 124-byte header
    // takes the total to 2147483671, which does not.
    EXPECT_FALSE(BuildClipboardDib(ClipboardDibFormat::DibV5,
                                   std::numeric_limits<int32_t>::max() / 4, 1,
                                   std::numeric_limits<int32_t>::max() - 100, pixel)
                     .has_value());
    EXPECT_FALSE(BuildClipboardDib(ClipboardDibFormat::Dib, -1, 1, 4, pixel).has_value());
}

TEST(ClipboardExport, LoadedPictureKeepsItsStraightAlpha) {
    AlphaImage image;
    image.resize(4, 4);
    // Opaque blue, unlike the red picture exported below, so the last check can tell whether
    // exporting replaced the widget's own picture.
    image.SetPicture(iconPicture(filled(4, 4, 0xFF0000FF)));
    // Red at alpha 128 everywhere, exported straight, not premultiplied.
    const PictureRef picture =
        image.GdipLoadPictureArray(pngBytes(filled(97, 157, qRgba(255, 0, 0, 128))));
    ASSERT_NE(picture, nullptr) << image.LastError().toStdString();

    const struct {
        bool v5;
        qsizetype headerSize;
    } rows[] = {{false, 52}, {true, 124}};
    for (const auto& row : rows) {
        // Without clearing, the second pass could find the data the first one left.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(row.v5 ? image.GdipSetClipboardDibV5(picture)
                           : image.GdipSetClipboardDib(picture));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr);
        const QByteArray file = mime->data(QStringLiteral("image/bmp"));
        ASSERT_EQ(file.size(), 14 + 97 * 4 * 157 + row.headerSize);
        const QByteArray block = file.mid(14);
        EXPECT_EQ(at32(block, 0), row.v5 ? 124u : 40u);
        EXPECT_EQ(int32_t(at32(block, 8)), -157);
        // The first and last pixels; the last is number 15228, at byte 52 + 60912 = 60964 of the
        // plain block.
        for (const qsizetype pixel : {qsizetype(0), qsizetype(97 * 157 - 1)}) {
            const qsizetype offset = row.headerSize + pixel * 4;
            // Bytes run blue, green, red, alpha. Red stays ff beside alpha 80; premultiplied, it
            // would have dropped to 80.
            EXPECT_EQ(block.mid(offset, 4), QByteArray::fromHex("0000ff80")) << "pixel " << pixel;
        }
        // An independent decoder reads the file as we meant it (the alpha mask only in the V5
        // header).
        const QImage decoded = QImage::fromData(file, "BMP").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(decoded.size(), QSize(97, 157));
        // With no alpha mask in the plain header, the decoder takes the pixel as opaque red.
        EXPECT_EQ(decoded.pixel(96, 156), row.v5 ? qRgba(255, 0, 0, 128) : qRgb(255, 0, 0));
        // Programs that paste a Qt image see the same straight pixel.
        const QImage pasted =
            qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(pasted.size(), QSize(97, 157));
        EXPECT_EQ(pasted.pixel(50, 80), qRgba(255, 0, 0, 128));
    }
    // The widget's own picture was not touched by the export.
    EXPECT_EQ(image.PixelARGB(2, 2), 0xFF0000FFu);
}

// Both a null reference and a picture object of kind none must be refused before the clipboard is
// touched, so the text put there survives.
TEST(ClipboardExport, NoPictureLeavesTheClipboardAlone) {
    AlphaImage image;
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(image.GdipSetClipboardDib(nullptr));
    EXPECT_FALSE(image.GdipSetClipboardDibV5(PictureObject::CreateNone()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

}  // namespace

// Pictures read into large pages come out as QImageReader::read gives them: the same pixels,
// format and ratio, and the same failures; and the table art does take the large-page path.
#include "startup/large_page_image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdint>

// Each picture's JPEG bytes are read twice, by QImageReader alone and by ReadIntoLargePages, and
// the two results must agree, failures included. Tests load the bytes from the compiled-in
// resources, so each registers them first and can run alone. That registration sits outside the
// namespace because Q_INIT_RESOURCE does not work inside one.
static void InitTableArt() { Q_INIT_RESOURCE(table); }

namespace {

using taviro::ReadIntoLargePages;

QByteArray Contents(const QString& path) {
    // A path that cannot be opened gives an empty array, which the first test asserts against
    // before comparing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage ReadPlain(const QByteArray& data) {
    QBuffer buffer;
    // The buffer is left closed; QImageReader opens it read-only itself.
    buffer.setData(data);
    QImageReader reader(&buffer, "jpeg");
    return reader.read();
}

QImage ReadLarge(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "jpeg");
    return ReadIntoLargePages(reader);
}

bool OnLargePageBoundary(const QImage& image) {
    // Large pages here are 2 << 20 = 2097152 bytes: address 0x200000 leaves 0, 0x201000 leaves
    // 4096. A null image's address also leaves 0, so callers rule that out first.
    return reinterpret_cast<uintptr_t>(image.constBits()) % (uintptr_t{2} << 20) == 0;
}

TEST(LargePageImage, ArtComesOutAsPlainReadingGivesIt) {
    InitTableArt();
    const QByteArray table = Contents(QStringLiteral(":/table.jpg"));
    const QByteArray sharp = Contents(QStringLiteral(":/table@2x.jpg"));
    const QByteArray back = Contents(QStringLiteral(":/cardback.jpg"));
    ASSERT_FALSE(table.isEmpty());
    ASSERT_FALSE(sharp.isEmpty());
    ASSERT_FALSE(back.isEmpty());
    struct Case {
        const char* name;
        QByteArray data;
        // False only skips the alignment check; it does not assert the opposite.
        bool large;  // big enough for the large-page path
    };
    const Case cases[] = {
        {"table art", table, true},
        {"table art at 2x", sharp, true},
        {"card back (under one large page)", back, false},
        {"table art cut short", table.left(table.size() / 2), true},
        {"table art with its header only", table.left(600), true},
        {"not a picture", QByteArray(4096, 'x'), false},
        {"nothing", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage plain = ReadPlain(c.data);
        const QImage large = ReadLarge(c.data);
        EXPECT_EQ(large.isNull(), plain.isNull());
        EXPECT_EQ(large.format(), plain.format());
        EXPECT_EQ(large.size(), plain.size());
        // QImage's == ignores the ratio, hence its own check.
        EXPECT_EQ(large.devicePixelRatio(), plain.devicePixelRatio());
        EXPECT_TRUE(large == plain);
        if (c.large && !large.isNull()) {
            EXPECT_TRUE(OnLargePageBoundary(large));
        }
    }
}

TEST(LargePageImage, KeepsQtsLimitOnOnePicture) {
    InitTableArt();
    const QByteArray table = Contents(QStringLiteral(":/table.jpg"));
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(2);  // MiB: the table art's 2.8 MB is over it
    // EXPECT, not ASSERT: a failure must still reach the line restoring this process-wide limit.
    EXPECT_TRUE(ReadPlain(table).isNull());
    EXPECT_TRUE(ReadLarge(table).isNull());
    QImageReader::setAllocationLimit(saved);
}

TEST(LargePageImage, CopiesAndChangesLeaveTheReadPicture) {
    InitTableArt();
    const QByteArray table = Contents(QStringLiteral(":/table.jpg"));
    QImage image = ReadLarge(table);
    ASSERT_FALSE(image.isNull());
    // This second reference makes setPixel copy; alone, image would be changed in place.
    const QImage kept = image;
    image.setPixel(0, 0, 0xff123456);  // detaches: the shared pixels stay as read
    EXPECT_EQ(image.pixel(0, 0), 0xff123456u);
    EXPECT_TRUE(kept == ReadPlain(table));
    EXPECT_TRUE(OnLargePageBoundary(kept));
}

}  // namespace

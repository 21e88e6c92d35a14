#pragma once

// Small pictures made by the tests themselves.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace fixtures {

// 3 x 2 straight pixels: half-transparent red, opaque green, transparent blue / opaque magenta,
// a dim colour at alpha 200, white at alpha 64.
inline QImage straight3x2() {
    QImage image(3, 2, QImage::Format_ARGB32);
    const uint32_t pixels[6] = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu,
                                0xFFFF00FFu, 0xC80A141Eu, 0x40FFFFFFu};
    for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, pixels[i]);
    return image;
}

inline QImage filled(int width, int height, uint32_t argb) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

inline QByteArray encode(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PNG whose header claims width x height but which carries no pixel data worth the name.
inline QByteArray pngClaiming(uint32_t width, uint32_t height) {
    QByteArray png = encode(filled(1, 1, 0xFF000000u));
    // IHDR data starts at offset 16: width, height (big-endian), then its CRC at offset 29.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<uint8_t>(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    qToBigEndian(crc ^ 0xFFFFFFFFu, png.data() + 29);
    return png;
}

// A baseline TIFF with one uncompressed RGBA page (straight alpha) per image.
inline QByteArray multiPageTiff(const std::vector<QImage>& pages) {
    QByteArray out("II\x2A\x00\x00\x00\x00\x00", 8);
    auto put16 = [&](uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    auto put32 = [&](uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto patch32 = [&](int at, uint32_t v) { qToLittleEndian(v, out.data() + at); };
    int linkAt = 4;  // where the offset of the next directory goes
    for (const QImage& page : pages) {
        const QImage argb = page.convertToFormat(QImage::Format_ARGB32);
        const auto w = static_cast<uint32_t>(argb.width()),
                   h = static_cast<uint32_t>(argb.height());
        const auto dataAt = static_cast<uint32_t>(out.size());
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const QRgb p = argb.pixel(static_cast<int>(x), static_cast<int>(y));
                const char rgba[4] = {static_cast<char>(qRed(p)), static_cast<char>(qGreen(p)),
                                      static_cast<char>(qBlue(p)), static_cast<char>(qAlpha(p))};
                out.append(rgba, 4);
            }
        const auto bitsAt = static_cast<uint32_t>(out.size());
        put16(8);
        put16(8);
        put16(8);
        put16(8);
        if (out.size() % 2) out.append('\0');
        patch32(linkAt, static_cast<uint32_t>(out.size()));
        struct Entry {
            uint16_t tag, type;
            uint32_t count, value;
        };
        const Entry entries[] = {
            {256, 4, 1, w},         {257, 4, 1, h},      {258, 3, 4, bitsAt}, {259, 3, 1, 1},
            {262, 3, 1, 2},         {273, 4, 1, dataAt}, {277, 3, 1, 4},      {278, 4, 1, h},
            {279, 4, 1, w * h * 4}, {284, 3, 1, 1},      {338, 3, 1, 2},
        };
        put16(static_cast<uint16_t>(std::size(entries)));
        for (const Entry& e : entries) {
            put16(e.tag);
            put16(e.type);
            put32(e.count);
            if (e.type == 3 && e.count == 1) {
                put16(static_cast<uint16_t>(e.value));
                put16(0);
            } else
                put32(e.value);
        }
        linkAt = static_cast<int>(out.size());
        put32(0);
    }
    return out;
}

}  // namespace fixtures

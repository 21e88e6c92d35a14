#pragma once

// Small pictures made by the tests themselves.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// The largest difference between two pixels in any one channel.
inline int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    return worst;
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

// A GIF with one frame per image, each a full-screen frame of at most four colours of its own
// (transparent pixels become a transparent index). The codes are written uncompressed: a clear
// code before every pixel keeps every code 3 bits wide.
inline QByteArray multiFrameGif(const std::vector<QImage>& frames) {
    const QImage& first = frames.front();
    QByteArray out("GIF89a", 6);
    auto put16 = [&](int v) {
        out.append(static_cast<char>(v & 0xFF));
        out.append(static_cast<char>((v >> 8) & 0xFF));
    };
    put16(first.width());
    put16(first.height());
    out.append("\x00\x00\x00", 3);  // no global colour table
    for (const QImage& frame : frames) {
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        // Local palette: up to four colours, index 3 kept for transparency.
        std::vector<QRgb> palette;
        std::vector<int> indices;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = argb.pixel(x, y);
                if (qAlpha(p) == 0) {
                    indices.push_back(3);
                    continue;
                }
                auto found = std::find(palette.begin(), palette.end(), p | 0xFF000000u);
                if (found == palette.end()) found = palette.insert(palette.end(), p | 0xFF000000u);
                indices.push_back(static_cast<int>(found - palette.begin()));
            }
        palette.resize(4, 0xFF000000u);
        out.append("\x21\xF9\x04\x01\x00\x00\x03\x00", 8);  // transparent index 3, no delay
        out.append('\x2C');
        put16(0);
        put16(0);
        put16(argb.width());
        put16(argb.height());
        out.append('\x81');  // local colour table of 4 entries
        for (const QRgb c : palette) {
            out.append(static_cast<char>(qRed(c)));
            out.append(static_cast<char>(qGreen(c)));
            out.append(static_cast<char>(qBlue(c)));
        }
        out.append('\x02');  // minimum code size: clear 4, end 5, codes 3 bits wide
        QByteArray codes;
        uint32_t bits = 0;
        int count = 0;
        auto code = [&](uint32_t value) {
            bits |= value << count;
            count += 3;
            while (count >= 8) {
                codes.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (const int index : indices) {
            code(4);
            code(static_cast<uint32_t>(index));
        }
        code(5);
        if (count > 0) codes.append(static_cast<char>(bits & 0xFF));
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out.append(static_cast<char>(block.size()));
            out.append(block);
        }
        out.append('\0');
    }
    out.append('\x3B');
    return out;
}

// An icon file with one 32-bit entry per image (bottom-up rows with straight alpha, an all-zero
// AND mask).
inline QByteArray multiImageIco(const std::vector<QImage>& images) {
    QByteArray out;
    auto put16 = [&](int v) {
        char b[2];
        qToLittleEndian(static_cast<uint16_t>(v), b);
        out.append(b, 2);
    };
    auto put32 = [&](uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    std::vector<QByteArray> payloads;
    for (const QImage& image : images) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const int w = argb.width(), h = argb.height();
        const int maskStride = ((w + 31) / 32) * 4;
        QByteArray dib;
        const auto field32 = [&](uint32_t v) {
            char b[4];
            qToLittleEndian(v, b);
            dib.append(b, 4);
        };
        const auto field16 = [&](uint16_t v) {
            char b[2];
            qToLittleEndian(v, b);
            dib.append(b, 2);
        };
        field32(40);
        field32(static_cast<uint32_t>(w));
        field32(static_cast<uint32_t>(h * 2));  // colour rows and mask rows
        field16(1);
        field16(32);
        field32(0);
        field32(0);
        field32(0);
        field32(0);
        field32(0);
        field32(0);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) field32(argb.pixel(x, y));
        dib.append(QByteArray(maskStride * h, '\0'));
        payloads.push_back(dib);
    }
    put16(0);
    put16(1);
    put16(static_cast<int>(images.size()));
    auto offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.append(static_cast<char>(images[i].width() & 0xFF));
        out.append(static_cast<char>(images[i].height() & 0xFF));
        out.append('\0');
        out.append('\0');
        put16(1);
        put16(32);
        put32(static_cast<uint32_t>(payloads[i].size()));
        put32(offset);
        offset += static_cast<uint32_t>(payloads[i].size());
    }
    for (const QByteArray& payload : payloads) out.append(payload);
    return out;
}

// An animated WebP with one frame per image, each the lossless bitstream that Qt's own writer
// makes of the image; empty when no WebP writer is installed. Every frame must be the size of
// the first.
inline QByteArray animatedWebp(const std::vector<QImage>& frames) {
    auto put24 = [](QByteArray& to, uint32_t v) {
        to.append(static_cast<char>(v & 0xFF));
        to.append(static_cast<char>((v >> 8) & 0xFF));
        to.append(static_cast<char>((v >> 16) & 0xFF));
    };
    auto chunk = [](const char* tag, const QByteArray& payload) {
        QByteArray c(tag, 4);
        char size[4];
        qToLittleEndian(static_cast<uint32_t>(payload.size()), size);
        c.append(size, 4);
        c.append(payload);
        if (payload.size() % 2) c.append('\0');
        return c;
    };
    const auto w = static_cast<uint32_t>(frames.front().width()),
               h = static_cast<uint32_t>(frames.front().height());
    QByteArray vp8x;
    vp8x.append('\x12');  // animation and alpha
    vp8x.append(QByteArray(3, '\0'));
    put24(vp8x, w - 1);
    put24(vp8x, h - 1);
    QByteArray body = chunk("VP8X", vp8x) + chunk("ANIM", QByteArray(6, '\0'));
    for (const QImage& frame : frames) {
        QByteArray still;
        QBuffer buffer(&still);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "webp");
        writer.setQuality(100);  // lossless
        if (!writer.write(frame.convertToFormat(QImage::Format_ARGB32))) return {};
        // The image chunks of the still file (its bitstream, and alpha for a lossy one).
        QByteArray image;
        for (qsizetype at = 12; at + 8 <= still.size();) {
            const QByteArray tag = still.mid(at, 4);
            const auto length =
                static_cast<qsizetype>(qFromLittleEndian<uint32_t>(still.constData() + at + 4));
            const qsizetype whole = 8 + length + (length % 2);
            if (tag == "VP8L" || tag == "VP8 " || tag == "ALPH") image += still.mid(at, whole);
            at += whole;
        }
        QByteArray anmf;
        put24(anmf, 0);
        put24(anmf, 0);
        put24(anmf, w - 1);
        put24(anmf, h - 1);
        put24(anmf, 100);     // duration in milliseconds
        anmf.append('\x02');  // no blending with the previous frame
        anmf.append(image);
        body += chunk("ANMF", anmf);
    }
    QByteArray out("RIFF", 4);
    char size[4];
    qToLittleEndian(static_cast<uint32_t>(4 + body.size()), size);
    out.append(size, 4);
    out.append("WEBP", 4);
    out.append(body);
    return out;
}

}  // namespace fixtures

/*
 * Lays out a 32-bit bitmap as the bytes of a clipboard block, and wraps such a block as a .bmp
 * file. The header is written field by field at fixed byte offsets into a zeroed buffer, so
 * unwritten fields are 0, and the pixel rows are then copied behind it unchanged.
 */
#include "clipboarddib.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace alphaimage {

namespace {

// Writes little-endian whatever the host's byte order; the block must already reach past the
// offset.
void put32(QByteArray& block, qsizetype offset, uint32_t value) {
    qToLittleEndian(value, block.data() + offset);
}

void put16(QByteArray& block, qsizetype offset, uint16_t value) {
    qToLittleEndian(value, block.data() + offset);
}

}  // namespace

int32_t ClipboardDibHeaderSize(ClipboardDibFormat format) {
    return format == ClipboardDibFormat::DibV5 ? 124 : 52;
}

std::optional<QByteArray> BuildClipboardDib(ClipboardDibFormat format, int32_t width,
                                            int32_t height, int32_t stride, const uchar* firstRow) {
    if (width < 0 || height < 0 || stride < 0) return std::nullopt;
    // Multiplied in 64 bits, so that an oversized image is noticed by the check below instead of
    // wrapping round.
    const int64_t imageSize = int64_t{stride} * height;
    const int64_t total = imageSize + ClipboardDibHeaderSize(format);
    if (total > std::numeric_limits<int32_t>::max() || (imageSize > 0 && firstRow == nullptr))
        return std::nullopt;

    QByteArray block(static_cast<qsizetype>(total), '\0');
    const bool v5 = format == ClipboardDibFormat::DibV5;
    put32(block, 0, v5 ? 124u : 40u);
    put32(block, 4, static_cast<uint32_t>(width));
    put32(block, 8, static_cast<uint32_t>(-height));  // negative height: rows run top-down
    put16(block, 12, 1);
    put16(block, 14, 32);
    put32(block, 16, 3);  // bit fields
    put32(block, 20, static_cast<uint32_t>(imageSize));
    // Offset 40 suits both formats: the masks follow the 40-byte header in Dib and lie inside the
    // 124-byte one in DibV5.
    put32(block, 40, 0x00FF0000u);
    put32(block, 44, 0x0000FF00u);
    put32(block, 48, 0x000000FFu);
    if (v5)
        put32(block, 52,
              0xFF000000u);  // the rest of the V5 header (colour space, gamma, profile) stays 0
    if (imageSize > 0)
        std::memcpy(block.data() + ClipboardDibHeaderSize(format), firstRow,
                    static_cast<size_t>(imageSize));
    return block;
}

QByteArray BmpFileFromClipboardDib(const QByteArray& block, ClipboardDibFormat format) {
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<uint32_t>(14 + block.size()));
    // Where the pixels start in the file: 66 for Dib, 138 for DibV5.
    put32(file, 10, static_cast<uint32_t>(14 + ClipboardDibHeaderSize(format)));
    file.append(block);
    return file;
}

}  // namespace alphaimage

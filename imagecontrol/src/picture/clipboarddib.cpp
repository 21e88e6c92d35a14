/*
 * Lays out a 32-bit bitmap block byte by byte, with each header field stored little-endian
 * whatever the machine's own order. BuildClipboardDib does the work and can leave space in front;
 * BuildBmpFile asks for 14 such bytes and fills in the file header there, so both outputs share
 * one layout.
 */
#include "picture/clipboarddib.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace alphaimage {

int32_t ClipboardDibHeaderSize(ClipboardDibFormat format) {
    return format == ClipboardDibFormat::DibV5 ? 124 : 52;
}

std::optional<QByteArray> BuildClipboardDib(ClipboardDibFormat format, int32_t width,
                                            int32_t height, int32_t stride, const uchar* firstRow,
                                            qsizetype room) {
    if (width < 0 || height < 0 || stride < 0 || room < 0) return std::nullopt;
    // Computed in 64 bits so that the product cannot overflow before the limit is tested. A 4 by 3
    // picture with stride 16 has 48 bytes of rows, giving 100 in total for Dib and 172 for DibV5.
    // A null firstRow is accepted only when there are no rows to copy.
    const int64_t imageSize = int64_t{stride} * height;
    const int64_t total = imageSize + ClipboardDibHeaderSize(format);
    if (total > std::numeric_limits<int32_t>::max() || (imageSize > 0 && firstRow == nullptr))
        return std::nullopt;

    QByteArray bytes(static_cast<qsizetype>(total + room), Qt::Uninitialized);
    // The array starts uninitialised, so this supplies the zeros for every header field not set
    // below; the pixel part is left to the copy.
    std::memset(bytes.data(), 0, static_cast<size_t>(room + ClipboardDibHeaderSize(format)));
    // The header and rows are written at room; put32 and put16 count from there.
    const auto put32 = [&bytes, room](qsizetype offset, uint32_t value) {
        qToLittleEndian(value, bytes.data() + room + offset);
    };
    const auto put16 = [&bytes, room](qsizetype offset, uint16_t value) {
        qToLittleEndian(value, bytes.data() + room + offset);
    };
    const bool v5 = format == ClipboardDibFormat::DibV5;
    // Dib states 40 although 52 bytes precede the rows: its three masks follow the header, while
    // in V5 they are fields of it. Both place them at offsets 40 to 48.
    put32(0, v5 ? 124u : 40u);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(-height));  // negative height: rows run top-down
    put16(12, 1);
    put16(14, 32);
    put32(16, 3);  // bit fields
    put32(20, static_cast<uint32_t>(imageSize));
    put32(40, 0x00FF0000u);
    put32(44, 0x0000FF00u);
    put32(48, 0x000000FFu);
    // The rest of the V5 header (colour space, gamma, profile) stays 0.
    if (v5) put32(52, 0xFF000000u);
    if (imageSize > 0)
        std::memcpy(bytes.data() + room + ClipboardDibHeaderSize(format), firstRow,
                    static_cast<size_t>(imageSize));
    return bytes;
}

std::optional<QByteArray> BuildBmpFile(ClipboardDibFormat format, int32_t width, int32_t height,
                                       int32_t stride, const uchar* firstRow) {
    auto file = BuildClipboardDib(format, width, height, stride, firstRow, BmpFileHeaderSize);
    if (!file) return std::nullopt;
    (*file)[0] = 'B';
    (*file)[1] = 'M';
    qToLittleEndian(static_cast<uint32_t>(file->size()), file->data() + 2);
    // Offset 10 holds where the rows begin, counted from the start of the file: 66 for Dib, 138
    // for DibV5. The reserved bytes 6 to 9 are already 0.
    qToLittleEndian(static_cast<uint32_t>(BmpFileHeaderSize + ClipboardDibHeaderSize(format)),
                    file->data() + 10);
    return file;
}

}  // namespace alphaimage

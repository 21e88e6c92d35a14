#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace alphaimage {

// The two standard clipboard bitmap blocks, built as bytes so that any program on the desktop
// receives the same layout: a header (with bit-field masks) followed by top-down rows of
// little-endian 0xAARRGGBB pixels with straight alpha.
enum class ClipboardDibFormat : uint32_t {
    Dib = 8,     // BITMAPINFOHEADER + three colour masks
    DibV5 = 17,  // BITMAPV5HEADER, alpha mask included
};

// Bytes before the pixel rows: 52 for Dib, 124 for DibV5.
int32_t ClipboardDibHeaderSize(ClipboardDibFormat format);

// Copies stride * height bytes of rows starting at firstRow behind the header, room bytes after
// the start of the array (left 0 for a file header in front). No block when the size does not fit
// in a signed 32-bit count or the dimensions are negative.
std::optional<QByteArray> BuildClipboardDib(ClipboardDibFormat format, int32_t width,
                                            int32_t height, int32_t stride, const uchar* firstRow,
                                            qsizetype room = 0);

// What desktop programs on Linux paste as image/bmp: the block as a .bmp file, the 14-byte file
// header in front. Built in one array, so the pixels are copied once.
inline constexpr qsizetype BmpFileHeaderSize = 14;
std::optional<QByteArray> BuildBmpFile(ClipboardDibFormat format, int32_t width, int32_t height,
                                       int32_t stride, const uchar* firstRow);

}  // namespace alphaimage

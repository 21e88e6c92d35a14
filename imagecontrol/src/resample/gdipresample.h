#pragma once

// Our own high-quality bicubic resampler (interpolation mode 7) for affine draws, and the one
// source-over blend the graphics layer uses. Internal to the graphics layer.

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cstdint>

namespace alphaimage::gdip::detail {

// Exact round(x / 255) for x in 0..65025.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Premultiplied src over one stored pixel of a surface in the given format (ARGB32 straight,
// ARGB32 premultiplied, or RGB32, whose pixels count as opaque).
inline uint32_t blendPixel(uint32_t dst, uint32_t src, QImage::Format format) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (src == 0) return dst;
    if (dst == 0 && format == QImage::Format_ARGB32_Premultiplied) return src;
    const uint32_t inv = 255 - sa;
    auto over = [&](uint32_t d) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= (((src >> shift) & 0xFF) + div255(((d >> shift) & 0xFF) * inv)) << shift;
        return out;
    };
    if (format == QImage::Format_ARGB32_Premultiplied) return over(dst);
    if (format == QImage::Format_RGB32) return over(dst | 0xFF000000u) | 0xFF000000u;
    // Straight surface: blend in premultiplied form and come back.
    const uint32_t da = dst >> 24;
    uint32_t d = dst;
    if (da == 0) {
        d = 0;
    } else if (da != 255) {
        d = da << 24 | div255(((dst >> 16) & 0xFF) * da) << 16 |
            div255(((dst >> 8) & 0xFF) * da) << 8 | div255((dst & 0xFF) * da);
    }
    const uint32_t p = over(d);
    const uint32_t a = p >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : p;
    auto un = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return a << 24 | un((p >> 16) & 0xFF) << 16 | un((p >> 8) & 0xFF) << 8 | un(p & 0xFF);
}

// Straight to premultiplied, exactly as gdip::premultiplied does one pixel; out may be in itself.
void premultiplyRow(const uint32_t* in, uint32_t* out, int count);

// The same, with every pixel whose red, green and blue equal those of key made fully transparent.
void premultiplyKeyedRow(const uint32_t* in, uint32_t* out, int count, uint32_t key);

// The kernels of rotated and sheared draws, narrowest first; all give the same pixels. A draw uses
// the widest the processor has, unless a test has narrowed the choice to compare them.
enum class RowKernel { Plain, Avx2, Avx512 };
RowKernel availableRowKernel();
void limitRowKernel(RowKernel widest);

// Resamples the source rectangle src of the premultiplied image source, mapped by toDevice (source
// pixel space to device pixels), and blends it source-over into dst (ARGB32, ARGB32 premultiplied
// or RGB32), only where a destination pixel's centre maps inside src. Samples beyond the edge of
// src repeat its edge pixels. Shrinking widens the filter so that every source pixel counts.
// The result is the same on every machine: fixed-point weights and integer arithmetic.
// With lastingSource, the source is an image that will be drawn again (kept, not a scratch buffer
// nor a caller's), and copies made from it for drawing may be kept for the next draw.
// False, with nothing drawn, for a draw beyond the work budget (MaxResampleTaps in gdip.h).
bool drawBicubic(QImage& dst, const QImage& source, const QRectF& src, const QTransform& toDevice,
                 bool lastingSource = false);

}  // namespace alphaimage::gdip::detail

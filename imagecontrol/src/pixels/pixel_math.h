#pragma once

// The pixel arithmetic every pass of the widget shares, at the bottom of the house: premultiplying
// and back, the source-over blend, the colour key and the colour matrix. Pixels are 0xAARRGGBB,
// straight unless a function says premultiplied. All of it is exact integer arithmetic (the
// matrix aside, which works in float as a colour matrix is given), so every machine gets the same
// pixels; the vector versions do the very same integer steps several pixels at a time.

#include <QImage>

#include <algorithm>
#include <cstdint>

namespace alphaimage::pixels {

using ARGB = uint32_t;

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

// One pixel each way: premultiplied() takes a straight c, unpremultiplied() a premultiplied one.
// Premultiplying rounds to the nearest; coming back is exact division rounded to the nearest and
// clamped (no division by a zero alpha).
ARGB premultiplied(ARGB c);
ARGB unpremultiplied(ARGB c);

// Straight to premultiplied, exactly as premultiplied does one pixel; out may be in itself.
void premultiplyRow(const uint32_t* in, uint32_t* out, int count);

// The same, with every pixel whose red, green and blue equal those of key made fully transparent.
void premultiplyKeyedRow(const uint32_t* in, uint32_t* out, int count, uint32_t key);

// Premultiplied pixels over count pixels of row y of dst from x0 on, as blendPixel does each.
void blendRow(QImage& dst, int y, int x0, const uint32_t* pixels, int count);

// Row vector (red, green, blue, alpha, 1) of a straight pixel, each channel in 0..1, times m.
struct ColourMatrix {
    float m[5][5];
};

// A matrix that only scales alpha (an opacity): true, with the alpha each alpha becomes in table,
// by the float formula the general matrix uses.
bool alphaOnlyMatrix(const ColourMatrix& matrix, uint32_t table[256]);

// Premultiplied pixels made straight, their alpha through table (alphaOnlyMatrix) and premultiplied
// again: what applyKeyAndMatrix between the two conversions gives, without a straight copy of the
// picture. out may be in itself.
void opacityRow(const uint32_t* in, uint32_t* out, int count, const uint32_t table[256]);

// Pixels whose red, green and blue each lie within low..high become fully transparent; the rest go
// through the matrix, when there is one. Over straight pixels, in place.
void applyKeyAndMatrix(QImage& straight, const ARGB* keyLow, const ARGB* keyHigh,
                       const ColourMatrix* matrix);

}  // namespace alphaimage::pixels

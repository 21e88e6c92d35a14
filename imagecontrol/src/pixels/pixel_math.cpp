/*
 * Converts, keys, blends and recolours pixels, one at a time or by the row. The row functions for
 * premultiplying and opacity go through the widest kernel allowed first, then groups of four, then
 * single pixels, all sharing one index, so each stage starts where the one before it stopped. The
 * single-pixel functions define the result, and the vector stages must match them bit for bit. An
 * opacity matrix is first turned into a table by alphaOnlyMatrix, which opacityRow and
 * applyKeyAndMatrix then look up by alpha.
 */
#include "pixels/pixel_math.h"

#include "pixels/cpu_features.h"
#include "pixels/premultiply_avx2.h"

#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace alphaimage::pixels {

// Half-transparent red 0x80FF0000 gives 255 * 128 = 32640, which div255 rounds to 128, so the
// result is 0x80800000.
ARGB premultiplied(ARGB c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    const uint32_t r = div255(((c >> 16) & 0xFF) * a), g = div255(((c >> 8) & 0xFF) * a),
                   b = div255((c & 0xFF) * a);
    return a << 24 | r << 16 | g << 8 | b;
}

// The clamp to 255 matters only for input whose channel exceeds its alpha, which is not valid
// premultiplied. For channel 64 at alpha 128, 64 * 255 + 64 = 16384, and dividing by 128 gives
// 128.
ARGB unpremultiplied(ARGB c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    // n / a for n below 2^16 as a multiplication by ceil(2^24 / a): exact in that range.
    static const auto reciprocals = [] {
        // The products need 64 bits, since the entry for 1 is already 2^24. Entry 0 stays 0 and is
        // not reached, because a zero alpha has returned by then.
        std::array<uint64_t, 256> r{};
        for (uint64_t d = 1; d < 256; ++d) r[d] = ((uint64_t{1} << 24) + d - 1) / d;
        return r;
    }();
    const uint64_t r = reciprocals[a];
    auto un = [a, r](uint32_t v) {
        return std::min<uint32_t>(255, static_cast<uint32_t>(((v * 255 + a / 2) * r) >> 24));
    };
    return a << 24 | un((c >> 16) & 0xFF) << 16 | un((c >> 8) & 0xFF) << 8 | un(c & 0xFF);
}

void premultiplyRow(const uint32_t* in, uint32_t* out, int count) {
    int i = 0;
#if defined(__SSE2__)
    // 16-bit lanes: c * a + 128 is at most 65153, and adding its high byte stays below 65536.
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
    // Marks the alpha lane of each of the two pixels. The multiplication also scales alpha by
    // itself, so that lane is taken from the input instead.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
#if defined(ALPHAIMAGE_X86_KERNELS)
    if (hasAvx2()) i = premultiplyAvx2(in, out, count, false, 0);
#endif
    auto multiply = [&](__m128i c) {
        // Copies lane 3 of each half, the pixel's alpha, over all four of its lanes.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, a), bias);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, t), _mm_and_si128(alphaLanes, c));
    };
    const bool sse2 = hasSse2();
    for (; sse2 && i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(multiply(_mm_unpacklo_epi8(x, zero)),
                                          multiply(_mm_unpackhi_epi8(x, zero))));
    }
#endif
    for (; i < count; ++i) out[i] = premultiplied(in[i]);
}

// The AVX2 kernel premultiplies and keys in one pass. What it leaves is done in two:
// premultiplyRow fills out, then the loops below clear the pixels whose colour in the source row
// equals the key.
void premultiplyKeyedRow(const uint32_t* in, uint32_t* out, int count, uint32_t key) {
    // The comparisons mask alpha off the pixel, so a key that kept its top byte would match
    // nothing.
    key &= 0x00FFFFFFu;
    int i = 0;
#if defined(__SSE2__)
#if defined(ALPHAIMAGE_X86_KERNELS)
    if (hasAvx2()) i = premultiplyAvx2(in, out, count, true, key);
#endif
#endif
    premultiplyRow(in + i, out + i, count - i);
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF),
                  wanted = _mm_set1_epi32(static_cast<int>(key));
    const bool sse2 = hasSse2();
    for (; sse2 && i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(x, colour), wanted);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_andnot_si128(keyed, p));
    }
#endif
    for (; i < count; ++i)
        if ((in[i] & 0x00FFFFFFu) == key) out[i] = 0;
}

// Nothing here checks bounds: x0 + count must stay within the width of dst, and y within its
// height. scanLine detaches an image that shares its pixels, so other holders of those pixels do
// not see the blend.
void blendRow(QImage& dst, int y, int x0, const uint32_t* pixels, int count) {
    auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y)) + x0;
    const QImage::Format f = dst.format();
    int i = 0;
#if defined(__SSE2__)
    // Straight and RGB32 surfaces need the extra steps in blendPixel, so they skip this block and
    // go pixel by pixel.
    if (f == QImage::Format_ARGB32_Premultiplied && hasSse2()) {
        // d := s + round(d * (255 - alpha of s) / 255), four pixels at a time; exact, never above
        // 255 since s is valid premultiplied.
        const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128),
                      full = _mm_set1_epi16(255);
        auto under = [&](__m128i dst16, __m128i src16) {
            // 255 minus the source alpha, on all four lanes of each pixel. With source alpha 128
            // the inverse is 127, so a white opaque destination contributes 127 and a
            // premultiplied white source 128, adding up to 255.
            const __m128i inverse =
                _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(src16, 0xFF), 0xFF));
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(dst16, inverse), bias);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        for (; i + 4 <= count; i += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(dv, zero)) == 0xFFFF) {  // over nothing: a copy
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
                continue;
            }
            // This byte addition wraps rather than saturates, so a source channel above its alpha
            // could spill past 255 and come out dark.
            const __m128i result = _mm_add_epi8(
                sv,
                _mm_packus_epi16(under(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero)),
                                 under(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), result);
        }
    }
#endif
    for (; i < count; ++i) {
        // Opaque pixels and pixels over nothing are stored as they are: the usual case.
        const uint32_t s = pixels[i];
        if (s >= 0xFF000000u || (d[i] == 0 && f == QImage::Format_ARGB32_Premultiplied))
            d[i] = s;
        else
            d[i] = blendPixel(d[i], s, f);
    }
}

namespace {

// Every channel in 0..255 through the float formula of the general matrix.
uint32_t channelOut(float v) {
    // Clamping first keeps the cast within range. nearbyint follows the current rounding mode, by
    // default half to even, so 0.5 becomes 127.5 and then 128.
    return static_cast<uint32_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Compares every entry but the alpha scale exactly with the identity, the fifth column included,
// and leaves table untouched when it returns false. A scale of 0.5 maps 255 to 128 and 254 to 127;
// a scale above 1 saturates at 255.
bool alphaOnlyMatrix(const ColourMatrix& matrix, uint32_t table[256]) {
    const auto& m = matrix.m;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (!(i == 3 && j == 3) && m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    for (uint32_t a = 0; a < 256; ++a)
        table[a] = channelOut(static_cast<float>(a) / 255.0f * m[3][3] + m[4][3]);
    return true;
}

// Relies on table[0] being 0, as alphaOnlyMatrix gives for a finite scale, since the vector paths
// write empty pixels as 0 without looking them up. With table[255] at 128, opaque 0xFFC86432
// becomes 0x80643219.
void opacityRow(const uint32_t* in, uint32_t* out, int count, const uint32_t table[256]) {
    // One pixel: straight, its alpha through the table, premultiplied again.
    auto one = [table](ARGB c) {
        const ARGB s = unpremultiplied(c);
        return premultiplied(table[s >> 24] << 24 | (s & 0x00FFFFFFu));
    };
    int i = 0;
#if defined(__SSE2__)
    // Four at a time where each is opaque (its own straight form: its channels times the new
    // alpha, rounded as premultiplied rounds) or nothing at all (0), as most of a composition is; a
    // group with any other pixel goes one by one.
    if (hasSse2() && table[255] != 255) {
        const __m128i full = _mm_set1_epi32(255), zero = _mm_setzero_si128(),
                      bias = _mm_set1_epi16(128);
        const auto alpha = static_cast<int16_t>(table[255]);
        // The new alpha on the three colour lanes of each pixel, the alpha lane replaced by it.
        const __m128i scale = _mm_set_epi16(0, alpha, alpha, alpha, 0, alpha, alpha, alpha);
        const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(table[255] << 24));
        auto times = [&](__m128i c16) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(c16, scale), bias);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        auto four = [&](int at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
            const __m128i empty = _mm_cmpeq_epi32(x, zero);
            if (_mm_movemask_epi8(empty) == 0xFFFF) {  // nothing at all: no arithmetic
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), zero);
                return;
            }
            // From here on a group holds only opaque and empty pixels, or it is handed to one and
            // returns.
            const __m128i opaque = _mm_cmpeq_epi32(_mm_srli_epi32(x, 24), full);
            if (_mm_movemask_epi8(_mm_or_si128(opaque, empty)) != 0xFFFF) {
                for (int k = at; k < at + 4; ++k) out[k] = one(in[k]);
                return;
            }
            const __m128i scaled = _mm_or_si128(_mm_packus_epi16(times(_mm_unpacklo_epi8(x, zero)),
                                                                 times(_mm_unpackhi_epi8(x, zero))),
                                                alphaBits);
            // alphaBits went into all four pixels, so the mask is what returns the empty ones to
            // 0.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_and_si128(opaque, scaled));
        };
#if defined(ALPHAIMAGE_X86_KERNELS)
        // Eight at a time up to a group with any other pixel, which goes four at a time here.
        if (hasAvx2())
            while (i + 8 <= count) {
                // Comes back early at the first mixed group. The two calls of four below then take
                // those eight pixels, without which the next round would stop at the same place
                // for ever.
                i += opacityAvx2(in + i, out + i, count - i, table[255]);
                // Fewer than eight are left, so the kernel reached the end rather than a mixed
                // group.
                if (i + 8 > count) break;
                four(i);
                four(i + 4);
                i += 8;
            }
#endif
        for (; i + 4 <= count; i += 4) four(i);
    }
#endif
    for (; i < count; ++i) out[i] = one(in[i]);
}

// The key needs both bounds; with either one null no pixel is keyed. The alpha of the bounds is
// ignored, and a channel whose low is above its high matches nothing.
void applyKeyAndMatrix(QImage& straight, const ARGB* keyLow, const ARGB* keyHigh,
                       const ColourMatrix* colourMatrix) {
    const bool key = keyLow != nullptr && keyHigh != nullptr;
    const ARGB low = key ? *keyLow : 0, high = key ? *keyHigh : 0;
    const uint32_t lowR = (low >> 16) & 0xFF, lowG = (low >> 8) & 0xFF, lowB = low & 0xFF;
    const uint32_t highR = (high >> 16) & 0xFF, highG = (high >> 8) & 0xFF, highB = high & 0xFF;
    const bool matrix = colourMatrix != nullptr;
    // Only gives m something to refer to; without a matrix each pixel leaves the loop before m is
    // read.
    static constexpr ColourMatrix none{};
    const auto& m = (matrix ? *colourMatrix : none).m;
    // The common case, an opacity matrix: only the alpha scale differs from the identity.
    uint32_t alphaTable[256];
    // alphaTable is filled only when this is true, so it must not be read otherwise.
    const bool alphaOnly = matrix && alphaOnlyMatrix(*colourMatrix, alphaTable);

    for (int y = 0; y < straight.height(); ++y) {
        auto* p = reinterpret_cast<ARGB*>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            ARGB c = p[x];
            if (key) {
                const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (r >= lowR && r <= highR && g >= lowG && g <= highG && b >= lowB && b <= highB) {
                    // Skipping the rest keeps the matrix from giving a keyed pixel colour or alpha
                    // again through its offsets.
                    p[x] = 0;
                    continue;
                }
            }
            if (!matrix) continue;
            if (alphaOnly) {
                p[x] = alphaTable[c >> 24] << 24 | (c & 0x00FFFFFFu);
                continue;
            }
            // The constant 1 makes the fifth row an offset: with the identity and m[4][0] at 0.2,
            // red 51 becomes 0.4, which is 102.
            const float in[5] = {static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                                 static_cast<float>(c & 0xFF) / 255.0f,
                                 static_cast<float>(c >> 24) / 255.0f, 1.0f};
            uint32_t out[4];
            for (int j = 0; j < 4; ++j) {
                float v = 0.0f;
                for (int i = 0; i < 5; ++i) v += in[i] * m[i][j];
                out[j] = channelOut(v);
            }
            p[x] = out[3] << 24 | out[0] << 16 | out[1] << 8 | out[2];
        }
    }
}

}  // namespace alphaimage::pixels

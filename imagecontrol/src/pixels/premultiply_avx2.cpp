// Built with -mavx2: nothing here may be an inline function or template that code built for plain
// x86-64 also uses, or the linker could hand that code this file's AVX2 copy.
#include "pixels/premultiply_avx2.h"

#include <immintrin.h>

namespace alphaimage::pixels {

// Handles whole groups of eight and returns how many pixels it wrote, leaving the rest to the
// caller: a count of 20 returns 16, and one below 8 returns 0 with out untouched. When keyed is
// set, key must have a zero top byte, as premultiplyKeyedRow ensures, because it is compared with
// pixels whose alpha is masked off.
int premultiplyAvx2(const uint32_t* in, uint32_t* out, int count, bool keyed, uint32_t key) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF),
                  wanted = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i zero = _mm256_setzero_si256(), bias = _mm256_set1_epi16(128);
    // Selects the lanes where the original alpha is kept instead of the product of alpha with
    // itself.
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
// The same steps as multiply in premultiplyRow, on four pixels. A change to the rounding in one
// must be made in the other, or the pixels would depend on the processor. The largest sum, 255 *
// 255 + 128 = 65153, still fits an unsigned 16-bit lane.
#define TAVIRO_PREMULTIPLY(c)                                                                      \
    _mm256_or_si256(                                                                               \
        _mm256_andnot_si256(                                                                       \
            alphaLanes,                                                                            \
            _mm256_srli_epi16(                                                                     \
                _mm256_add_epi16(                                                                  \
                    _mm256_add_epi16(                                                              \
                        _mm256_mullo_epi16(                                                        \
                            c, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF)),     \
                        bias),                                                                     \
                    _mm256_srli_epi16(                                                             \
                        _mm256_add_epi16(                                                          \
                            _mm256_mullo_epi16(                                                    \
                                c, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF)), \
                            bias),                                                                 \
                        8)),                                                                       \
                8)),                                                                               \
        _mm256_and_si256(alphaLanes, c))
        // Unpacking interleaves within each 128-bit half, so lo holds pixels 0, 1, 4 and 5. The
        // packing below works by halves too, which puts the eight back in order.
        const __m256i lo = _mm256_unpacklo_epi8(x, zero), hi = _mm256_unpackhi_epi8(x, zero);
        __m256i result = _mm256_packus_epi16(TAVIRO_PREMULTIPLY(lo), TAVIRO_PREMULTIPLY(hi));
        // Tests x, the straight pixels loaded before the store, so premultiplying does not disturb
        // the match.
        if (keyed)
            result = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(x, colour), wanted),
                                         result);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
#undef TAVIRO_PREMULTIPLY
    }
    return i;
}

// Stops at the first group holding a pixel that is neither opaque nor empty, so the returned count
// can fall short even with eight or more pixels left. For 24 pixels with one of alpha 100 at index
// 10, it returns 8. alpha is what an opaque pixel's alpha becomes, in 0..255.
int opacityAvx2(const uint32_t* in, uint32_t* out, int count, uint32_t alpha) {
    const __m256i full = _mm256_set1_epi32(255), zero = _mm256_setzero_si256(),
                  bias = _mm256_set1_epi16(128);
    const auto a = static_cast<int16_t>(alpha);
    // The new alpha on the three colour lanes of each pixel, the alpha lane replaced by it.
    const __m256i scale = _mm256_set_epi16(0, a, a, a, 0, a, a, a, 0, a, a, a, 0, a, a, a);
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(alpha << 24));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        if (_mm256_testz_si256(x, x)) {  // nothing at all, as much of a composition is
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), zero);
            continue;
        }
        const __m256i opaque = _mm256_cmpeq_epi32(_mm256_srli_epi32(x, 24), full);
        // The byte mask has 32 bits, so all set reads as -1. Leaving before the store keeps this
        // group unwritten for opacityRow to finish.
        if (_mm256_movemask_epi8(_mm256_or_si256(opaque, _mm256_cmpeq_epi32(x, zero))) != -1) break;
// Multiplies and rounds as times in opacityRow does. The alpha lanes are scaled by 0 and the bias
// alone shifts out to 0, leaving them clear for alphaBits.
#define TAVIRO_TIMES(c)                                                                  \
    _mm256_srli_epi16(                                                                   \
        _mm256_add_epi16(                                                                \
            _mm256_add_epi16(_mm256_mullo_epi16(c, scale), bias),                        \
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(c, scale), bias), 8)), \
        8)
        const __m256i lo = _mm256_unpacklo_epi8(x, zero), hi = _mm256_unpackhi_epi8(x, zero);
        const __m256i scaled =
            _mm256_or_si256(_mm256_packus_epi16(TAVIRO_TIMES(lo), TAVIRO_TIMES(hi)), alphaBits);
        // Empty pixels picked up alphaBits as well, and the mask sets them back to 0.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_and_si256(opaque, scaled));
#undef TAVIRO_TIMES
    }
    return i;
}

}  // namespace alphaimage::pixels

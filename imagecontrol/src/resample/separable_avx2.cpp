// Built with -mavx2: nothing here may be an inline function or template that code built for plain
// x86-64 also uses, or the linker could hand that code this file's AVX2 copy.
#include "resample/separable_avx2.h"

#include "resample/fixed_point.h"

#include <immintrin.h>

namespace alphaimage::resample {
namespace {

// Two 16-bit weights side by side in a 32-bit lane.
inline int weightBits(int32_t first, int32_t second) {
    // The first weight is masked because a negative one would otherwise fill the upper half with
    // sign bits: -1 and 2 give 0x0002FFFF. Both must fit in 16 signed bits.
    return static_cast<int>((static_cast<uint32_t>(first) & 0xFFFFu) |
                            (static_cast<uint32_t>(second) << 16));
}

}  // namespace

// Takes exactly four rows and weights. The elements left over are the caller's: for n = 100 it
// returns 96, and below 32 it returns 0 with nothing written.
int verticalAvx2(const uint8_t* const* rows, const int32_t* weight, int n, int16_t* out) {
    const __m256i w01 = _mm256_set1_epi32(weightBits(weight[0], weight[1])),
                  w23 = _mm256_set1_epi32(weightBits(weight[2], weight[3]));
    // Half the divisor, added before the arithmetic shift, turns rounding down into rounding to
    // nearest.
    const __m256i round = _mm256_set1_epi32(1 << (FirstShift - 1)), zero = _mm256_setzero_si256();
#define TAVIRO_PART(p01, p23)                                                                   \
    _mm256_srai_epi32(                                                                          \
        _mm256_add_epi32(                                                                       \
            _mm256_add_epi32(_mm256_madd_epi16(p01, w01), _mm256_madd_epi16(p23, w23)), round), \
        FirstShift)
    int e = 0;
    for (; e + 32 <= n; e += 32) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[0] + e));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[1] + e));
        const __m256i a2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2] + e));
        const __m256i a3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[3] + e));
        // Interleaving rows 0 and 1, then widening with zero, puts the two samples of an element
        // side by side, so one multiply-add weighs and sums them.
        const __m256i x01l = _mm256_unpacklo_epi8(a0, a1), x01h = _mm256_unpackhi_epi8(a0, a1);
        const __m256i x23l = _mm256_unpacklo_epi8(a2, a3), x23h = _mm256_unpackhi_epi8(a2, a3);
        // Unpacking works within 128-bit halves: P holds elements 0-7 | 16-23, Q 8-15 | 24-31.
        const __m256i P = _mm256_packs_epi32(
            TAVIRO_PART(_mm256_unpacklo_epi8(x01l, zero), _mm256_unpacklo_epi8(x23l, zero)),
            TAVIRO_PART(_mm256_unpackhi_epi8(x01l, zero), _mm256_unpackhi_epi8(x23l, zero)));
        const __m256i Q = _mm256_packs_epi32(
            TAVIRO_PART(_mm256_unpacklo_epi8(x01h, zero), _mm256_unpacklo_epi8(x23h, zero)),
            TAVIRO_PART(_mm256_unpackhi_epi8(x01h, zero), _mm256_unpackhi_epi8(x23h, zero)));
        // Selector 0x20 joins the low halves of P and Q into elements 0-15, and 0x31 the high
        // halves into 16-31.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e),
                            _mm256_permute2x128_si256(P, Q, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e + 16),
                            _mm256_permute2x128_si256(P, Q, 0x31));
    }
#undef TAVIRO_PART
    return e;
}

// Output o reads pixels o to o + 3, so in must hold count + 3 pixels: 8 outputs read 11.
int horizontalUniformAvx2(const int16_t* in, const int32_t* weight, int count, uint32_t* out) {
    const __m256i w01 = _mm256_set1_epi32(weightBits(weight[0], weight[1])),
                  w23 = _mm256_set1_epi32(weightBits(weight[2], weight[3]));
    const __m256i round = _mm256_set1_epi32(1 << (SecondShift - 1));
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(255);
    int o = 0;
    for (; o + 4 <= count; o += 4) {
        const int16_t* p = in + o * 4;
        const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4));
        const __m256i t2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
        const __m256i t3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 12));
        // Halves: lo holds pixels o | o + 2, hi pixels o + 1 | o + 3.
        const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t0, t1), w01),
                                            _mm256_madd_epi16(_mm256_unpacklo_epi16(t2, t3), w23));
        const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(t0, t1), w01),
                                            _mm256_madd_epi16(_mm256_unpackhi_epi16(t2, t3), w23));
        // Packing within halves puts the pixels back in order: o, o + 1 | o + 2, o + 3.
        __m256i v = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, round), SecondShift),
                                       _mm256_srai_epi32(_mm256_add_epi32(hi, round), SecondShift));
        // Negative weights can push a sum below 0 or above 255, so it is clamped here.
        v = _mm256_min_epi16(_mm256_max_epi16(v, zero), top);
        // The shuffles copy each pixel's alpha over its four channels, and the minimum keeps
        // colour from exceeding it, as premultiplied pixels require: red 103 with alpha 100
        // becomes 100.
        v = _mm256_min_epi16(v, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF));
        // Packing v with itself doubles each half's two pixels; 0x08 brings quarters 0 and 2
        // together in the low 128 bits, the only part stored.
        v = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm256_castsi256_si128(v));
    }
    return o;
}

}  // namespace alphaimage::resample

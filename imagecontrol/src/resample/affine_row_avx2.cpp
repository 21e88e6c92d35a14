// Built with -mavx2: nothing here may be an inline function or template that code built for plain
// x86-64 also uses, or the linker could hand that code this file's AVX2 copy.
#include "resample/affine_rows.h"
#include "resample/fixed_point.h"
#include "resample/row_kernel_common.h"

#include <immintrin.h>

namespace alphaimage::resample {
namespace {

// Two pixels, one per 128-bit half, each the very integer sums of sample4x4's SSE2 steps: first
// pass rounded to 6 fraction bits, second pass summed and shifted back to 8 bits (not yet clamped).
// All offsets are in bytes, ready for addressing: at and bt of the top-left pixels of the two
// neighbourhoods in the padded source, the others of the two pixels' phases in the WidePhases.
__m256i samplePairAvx2(const char* pixels, size_t rowBytes, const char* weights, size_t at,
                       size_t bt, size_t uA, size_t uB, size_t vA, size_t vB) {
#define TAVIRO_HALVES(a, b)                                                          \
    _mm256_inserti128_si256(                                                         \
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a))), \
        _mm_load_si128(reinterpret_cast<const __m128i*>(b)), 1)
    const __m256i wu01 = TAVIRO_HALVES(weights + uA, weights + uB),
                  wu23 = TAVIRO_HALVES(weights + uA + 16, weights + uB + 16);
    // Per 128 bits, four pixels' bytes to the channels of pixels 0 and 1 (and 2 and 3) side by side
    // in 16-bit lanes: blue 0, blue 1, green 0, green 1, ...
    const __m256i pick01 = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,
                                            0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i pick23 =
        _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, 8, -1, 12,
                         -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const __m256i round = _mm256_set1_epi32(1 << (FirstShift - 1));
    const char* rowA = pixels + at;
    const char* rowB = pixels + bt;
    __m256i h[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j, rowA += rowBytes, rowB += rowBytes) {
        const __m256i x = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB)), 1);
        const __m256i sum =
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(x, pick01), wu01),
                             _mm256_madd_epi16(_mm256_shuffle_epi8(x, pick23), wu23));
        h[j] = _mm256_add_epi32(sum, round);
    }
    // Each row's sum shifted down by FirstShift fits 16 bits (at most 255 * 1.13 * 64 in size), so
    // it is bits 8 to 23 of the rounded sum: rows 0 and 1, 2 and 3 side by side in 16-bit lanes,
    // one shifted down and the other up into place.
    static_assert(FirstShift == 8);
    const __m256i h01 =
        _mm256_blend_epi16(_mm256_srli_epi32(h[0], 8), _mm256_slli_epi32(h[1], 8), 0xAA);
    const __m256i h23 =
        _mm256_blend_epi16(_mm256_srli_epi32(h[2], 8), _mm256_slli_epi32(h[3], 8), 0xAA);
    const __m256i sum = _mm256_add_epi32(
        _mm256_madd_epi16(h01, TAVIRO_HALVES(weights + vA, weights + vB)),
        _mm256_madd_epi16(h23, TAVIRO_HALVES(weights + vA + 16, weights + vB + 16)));
#undef TAVIRO_HALVES
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1 << (SecondShift - 1))),
                             SecondShift);
}

// Two registers of four 64-bit lanes to one of their eight low halves, in order.
inline __m256i lowHalves(__m256i lo, __m256i hi) {
    return _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(
                                        _mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), 0x88)),
                                    0xD8);
}

// Lanes of x (64-bit) with low <= x < high.
inline __m256i within(__m256i x, __m256i low, __m256i high) {
    return _mm256_andnot_si256(_mm256_cmpgt_epi64(low, x), _mm256_cmpgt_epi64(high, x));
}

}  // namespace

void affineRowAvx2(const PaddedSource& p, const WidePhases& w, const FixedRow& r, int n,
                   uint32_t* d) {
    const __m256i toPhaseU = _mm256_set1_epi64x(toPhase(p.originU));
    const __m256i toPhaseV = _mm256_set1_epi64x(toPhase(p.originV));
    const __m256i left = _mm256_set1_epi64x(r.left), right = _mm256_set1_epi64x(r.right);
    const __m256i top = _mm256_set1_epi64x(r.top), bottom = _mm256_set1_epi64x(r.bottom);
    const __m256i stepU8 = _mm256_set1_epi64x(8 * r.stepU),
                  stepV8 = _mm256_set1_epi64x(8 * r.stepV);
    __m256i u0 = _mm256_setr_epi64x(r.u, r.u + r.stepU, r.u + 2 * r.stepU, r.u + 3 * r.stepU);
    __m256i v0 = _mm256_setr_epi64x(r.v, r.v + r.stepV, r.v + 2 * r.stepV, r.v + 3 * r.stepV);
    __m256i u1 = _mm256_add_epi64(u0, _mm256_set1_epi64x(4 * r.stepU));
    __m256i v1 = _mm256_add_epi64(v0, _mm256_set1_epi64x(4 * r.stepV));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zero = _mm256_setzero_si256(), full16 = _mm256_set1_epi16(255);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // Byte offsets of each pixel's neighbourhood and phases, read back one by one for addressing.
    static_assert(sizeof(WidePhases::pairs[0]) == 32);
    alignas(32) uint32_t offset[8], fu[8], fv[8];
    const auto* pixels = reinterpret_cast<const char*>(p.base);
    const auto* weights = reinterpret_cast<const char*>(w.pairs);
    const size_t rowBytes = static_cast<size_t>(p.stride) * 4;
    for (int i = 0; i < n; i += 8) {
        __m256i inside =
            lowHalves(_mm256_and_si256(within(u0, left, right), within(v0, top, bottom)),
                      _mm256_and_si256(within(u1, left, right), within(v1, top, bottom)));
        const bool partial = n - i < 8;
        if (partial)
            inside = _mm256_and_si256(inside, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane));
        if (!_mm256_testz_si256(inside, inside)) {
            // Pixels not drawn sample the padded source's corner, a place as good as any.
            const __m256i pu = _mm256_and_si256(
                inside, lowHalves(_mm256_srli_epi64(_mm256_add_epi64(u0, toPhaseU), PhaseShift),
                                  _mm256_srli_epi64(_mm256_add_epi64(u1, toPhaseU), PhaseShift)));
            const __m256i pv = _mm256_and_si256(
                inside, lowHalves(_mm256_srli_epi64(_mm256_add_epi64(v0, toPhaseV), PhaseShift),
                                  _mm256_srli_epi64(_mm256_add_epi64(v1, toPhaseV), PhaseShift)));
            storePlaces(pu, pv, p.stride, offset, fu, fv);
            __m256i sums[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                sums[k] =
                    samplePairAvx2(pixels, rowBytes, weights, offset[2 * k], offset[2 * k + 1],
                                   fu[2 * k], fu[2 * k + 1], fv[2 * k], fv[2 * k + 1]);
            // finishPixels on all eight: halves hold pixels 0, 2, 4, 6 and 1, 3, 5, 7.
            __m256i lo = _mm256_packs_epi32(sums[0], sums[1]),
                    hi = _mm256_packs_epi32(sums[2], sums[3]);
            lo = _mm256_min_epi16(_mm256_max_epi16(lo, zero), full16);
            hi = _mm256_min_epi16(_mm256_max_epi16(hi, zero), full16);
            lo = _mm256_min_epi16(lo,
                                  _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, 0xFF), 0xFF));
            hi = _mm256_min_epi16(hi,
                                  _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, 0xFF), 0xFF));
            const __m256i s = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order);
            const __m256i dv =
                partial ? _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), inside)
                        : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            const __m256i blended = blendEight(s, dv);
            if (partial)
                _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), inside, blended);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                                    _mm256_blendv_epi8(dv, blended, inside));
        }
        u0 = _mm256_add_epi64(u0, stepU8);
        u1 = _mm256_add_epi64(u1, stepU8);
        v0 = _mm256_add_epi64(v0, stepV8);
        v1 = _mm256_add_epi64(v1, stepV8);
    }
}

}  // namespace alphaimage::resample

// Built with -mavx512f -mavx512bw -mavx512vl -mavx512vnni: nothing here may be an inline function
// or template that code built for other instruction sets also uses.
//
// The row of affineRowAvx2 with AVX-512 (byte and word instructions, and the dot-product adds of
// VNNI): four samples a register, each multiply's sum added in the same instruction, and masks in
// place of blends. The integers are those of the AVX2 kernel to the bit: each dot-product add is
// the multiply-add and the add the AVX2 kernel does in two steps.
#include "resample/affine_rows.h"
#include "resample/fixed_point.h"
#include "resample/row_kernel_common.h"

#include <immintrin.h>

// GCC 12's AVX-512 headers fill the lanes an intrinsic leaves alone from an "undefined" register,
// which its own warning then reports as read uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace alphaimage::resample {
namespace {

// Four 128-bit pieces, one a lane.
__m512i fourLanes(const char* a, const char* b, const char* c, const char* d) {
    const __m256i ab = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
    const __m256i cd = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(ab), cd, 1);
}

// Four samples, one a lane, as samplePairAvx2 works out two: the second pass's sums shifted back
// to 8 bits, not yet clamped. at, fu and fv hold the byte offsets of the four samples.
__m512i sampleFourAvx512(const char* pixels, size_t rowBytes, const char* weights,
                         const uint32_t* at, const uint32_t* fu, const uint32_t* fv) {
    const __m512i pick01 = _mm512_broadcast_i32x4(
        _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1));
    const __m512i pick23 = _mm512_broadcast_i32x4(
        _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1));
    // The last lane of an entry's weights 0 and 1 lies just before the first of its weights 2 and
    // 3: one load a sample brings both pairs, spread over the lanes below.
    const __m512i wu = fourLanes(weights + fu[0] + 12, weights + fu[1] + 12, weights + fu[2] + 12,
                                 weights + fu[3] + 12);
    const __m512i wu01 = _mm512_shuffle_epi32(wu, _MM_PERM_AAAA),
                  wu23 = _mm512_shuffle_epi32(wu, _MM_PERM_BBBB);
    const __m512i round = _mm512_set1_epi32(1 << (FirstShift - 1));
    const char* row[4] = {pixels + at[0], pixels + at[1], pixels + at[2], pixels + at[3]};
    __m512i h[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const size_t down = j * rowBytes;
        const __m512i x = fourLanes(row[0] + down, row[1] + down, row[2] + down, row[3] + down);
        h[j] = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(round, _mm512_shuffle_epi8(x, pick01), wu01),
                                   _mm512_shuffle_epi8(x, pick23), wu23);
    }
    // Rows 0 and 1, 2 and 3 side by side in 16-bit lanes, as samplePairAvx2 puts them.
    static_assert(FirstShift == 8);
    constexpr __mmask32 odd = 0xAAAAAAAAu;
    const __m512i h01 =
        _mm512_mask_blend_epi16(odd, _mm512_srli_epi32(h[0], 8), _mm512_slli_epi32(h[1], 8));
    const __m512i h23 =
        _mm512_mask_blend_epi16(odd, _mm512_srli_epi32(h[2], 8), _mm512_slli_epi32(h[3], 8));
    const __m512i wv = fourLanes(weights + fv[0] + 12, weights + fv[1] + 12, weights + fv[2] + 12,
                                 weights + fv[3] + 12);
    const __m512i wv01 = _mm512_shuffle_epi32(wv, _MM_PERM_AAAA),
                  wv23 = _mm512_shuffle_epi32(wv, _MM_PERM_BBBB);
    const __m512i sum = _mm512_dpwssd_epi32(
        _mm512_dpwssd_epi32(_mm512_set1_epi32(1 << (SecondShift - 1)), h01, wv01), h23, wv23);
    return _mm512_srai_epi32(sum, SecondShift);
}

}  // namespace

void affineRowAvx512(const PaddedSource& p, const WidePhases& w, const FixedRow& r, int n,
                     uint32_t* d) {
    const __m512i toPhaseU = _mm512_set1_epi64(toPhase(p.originU));
    const __m512i toPhaseV = _mm512_set1_epi64(toPhase(p.originV));
    const __m512i left = _mm512_set1_epi64(r.left), right = _mm512_set1_epi64(r.right);
    const __m512i top = _mm512_set1_epi64(r.top), bottom = _mm512_set1_epi64(r.bottom);
    const __m512i stepU8 = _mm512_set1_epi64(8 * r.stepU), stepV8 = _mm512_set1_epi64(8 * r.stepV);
    __m512i u = _mm512_setr_epi64(r.u, r.u + r.stepU, r.u + 2 * r.stepU, r.u + 3 * r.stepU,
                                  r.u + 4 * r.stepU, r.u + 5 * r.stepU, r.u + 6 * r.stepU,
                                  r.u + 7 * r.stepU);
    __m512i v = _mm512_setr_epi64(r.v, r.v + r.stepV, r.v + 2 * r.stepV, r.v + 3 * r.stepV,
                                  r.v + 4 * r.stepV, r.v + 5 * r.stepV, r.v + 6 * r.stepV,
                                  r.v + 7 * r.stepV);
    const __m512i zero = _mm512_setzero_si512(), full16 = _mm512_set1_epi16(255);
    // Lane k holds pixels k and k + 4: dword 0 of each lane, then dword 1.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 0, 0, 0, 0, 0, 0, 0, 0);
    alignas(32) uint32_t offset[8], fu[8], fv[8];
    const auto* pixels = reinterpret_cast<const char*>(p.base);
    const auto* weights = reinterpret_cast<const char*>(w.pairs);
    const size_t rowBytes = static_cast<size_t>(p.stride) * 4;
    for (int i = 0; i < n; i += 8) {
        __mmask8 inside = _mm512_cmpge_epi64_mask(u, left) & _mm512_cmplt_epi64_mask(u, right) &
                          _mm512_cmpge_epi64_mask(v, top) & _mm512_cmplt_epi64_mask(v, bottom);
        if (n - i < 8) inside &= static_cast<__mmask8>((1u << (n - i)) - 1);
        if (inside != 0) {
            // Pixels not drawn sample the padded source's corner, as in affineRowAvx2.
            const __m256i pu =
                _mm256_maskz_mov_epi32(inside, _mm512_cvtepi64_epi32(_mm512_srli_epi64(
                                                   _mm512_add_epi64(u, toPhaseU), PhaseShift)));
            const __m256i pv =
                _mm256_maskz_mov_epi32(inside, _mm512_cvtepi64_epi32(_mm512_srli_epi64(
                                                   _mm512_add_epi64(v, toPhaseV), PhaseShift)));
            storePlaces(pu, pv, p.stride, offset, fu, fv);
            const __m512i first = sampleFourAvx512(pixels, rowBytes, weights, offset, fu, fv);
            const __m512i second =
                sampleFourAvx512(pixels, rowBytes, weights, offset + 4, fu + 4, fv + 4);
            // finishPixels on all eight.
            __m512i x = _mm512_packs_epi32(first, second);
            x = _mm512_min_epi16(_mm512_max_epi16(x, zero), full16);
            x = _mm512_min_epi16(x, _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(x, 0xFF), 0xFF));
            const __m256i s =
                _mm512_castsi512_si256(_mm512_permutexvar_epi32(order, _mm512_packus_epi16(x, x)));
            const __m256i dv = _mm256_maskz_loadu_epi32(inside, d + i);
            const __m256i blended = blendEight(s, dv);
            _mm256_mask_storeu_epi32(d + i, inside, blended);
        }
        u = _mm512_add_epi64(u, stepU8);
        v = _mm512_add_epi64(v, stepV8);
    }
}

}  // namespace alphaimage::resample

#pragma GCC diagnostic pop

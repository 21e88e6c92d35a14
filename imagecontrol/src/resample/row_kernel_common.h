#pragma once

// What the AVX2 and AVX-512 row kernels share: the set-up of a row's positions, the places of
// eight samples and the premultiplied blend. Included only by the kernels' own files, each built
// with its instruction set; everything here is static, so no kernel's copy of it is ever linked
// into code built for another set.

#include "resample/affine_rows.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace alphaimage::resample {

// Position to phase, counted from the padded source's pixel (1, 1), which is where the
// neighbourhood of the pixel at (0, 0) in those units begins. Non-negative for every drawn pixel,
// so a logical shift does what the arithmetic one does.
static inline int64_t toPhase(int origin) {
    return PhaseRound - Half - int64_t{origin + 1} * (int64_t{1} << FractionBits);
}

// round(d * (255 - alpha of s) / 255) for 16-bit channels, exactly as blendRow works it out.
static inline __m256i under(__m256i dst16, __m256i src16) {
    const __m256i inverse = _mm256_sub_epi16(
        _mm256_set1_epi16(255), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src16, 0xFF), 0xFF));
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(dst16, inverse), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Eight pixels' places in the padded source from their phases (pixel in the high bits, phase in
// the low 8): the byte offset of each neighbourhood and the two weight rows' offsets.
static inline void storePlaces(__m256i pu, __m256i pv, int stride, uint32_t* offset, uint32_t* fu,
                               uint32_t* fv) {
    const __m256i byte = _mm256_set1_epi32(255);
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(offset),
        _mm256_slli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(pv, 8),
                                                              _mm256_set1_epi32(stride)),
                                           _mm256_srli_epi32(pu, 8)),
                          2));
    _mm256_store_si256(reinterpret_cast<__m256i*>(fu),
                       _mm256_slli_epi32(_mm256_and_si256(pu, byte), 5));
    _mm256_store_si256(reinterpret_cast<__m256i*>(fv),
                       _mm256_slli_epi32(_mm256_and_si256(pv, byte), 5));
}

// s over dv, eight premultiplied pixels: d := s + round(d * (255 - alpha of s) / 255), as the plain
// blend does; over nothing (a fresh surface, the usual case) the blend is a copy.
static inline __m256i blendEight(__m256i s, __m256i dv) {
    if (_mm256_testz_si256(dv, dv)) return s;
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_add_epi8(
        s,
        _mm256_packus_epi16(under(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(s, zero)),
                            under(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(s, zero))));
}

}  // namespace alphaimage::resample

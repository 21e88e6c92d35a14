#pragma once

// The fixed point's first and last steps for one pixel, and their SSE2 forms for two, as the plain
// path and the SSE2 loops take them (never included by a row kernel's own file).

#include "resample/fixed_point.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace alphaimage::resample {

inline int16_t firstPassValue(int32_t acc) {
    return static_cast<int16_t>((acc + (1 << (FirstShift - 1))) >> FirstShift);
}

// Clamps one pixel's second-pass sums (blue, green, red, alpha) and packs it premultiplied.
inline uint32_t finishPixel(const int32_t* acc) {
    int32_t v[4];
    for (int c = 0; c < 4; ++c)
        v[c] = std::clamp((acc[c] + (1 << (SecondShift - 1))) >> SecondShift, 0, 255);
    for (int c = 0; c < 3; ++c) v[c] = std::min(v[c], v[3]);
    return static_cast<uint32_t>(v[3]) << 24 | static_cast<uint32_t>(v[2]) << 16 |
           static_cast<uint32_t>(v[1]) << 8 | static_cast<uint32_t>(v[0]);
}

#if defined(__SSE2__)
// Two 16-bit weights side by side in every 32-bit lane, for _mm_madd_epi16 over interleaved pairs.
inline __m128i weightPair(int32_t first, int32_t second) {
    return _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(first) & 0xFFFFu) |
                                           (static_cast<uint32_t>(second) << 16)));
}

// Second-pass sums of two pixels (two vectors of 4 x 32 bits) to 8 premultiplied bytes.
inline __m128i finishPixels(__m128i first, __m128i second) {
    const __m128i round = _mm_set1_epi32(1 << (SecondShift - 1));
    __m128i v = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(first, round), SecondShift),
                                _mm_srai_epi32(_mm_add_epi32(second, round), SecondShift));
    v = _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
    v = _mm_min_epi16(v, alpha);
    return _mm_packus_epi16(v, v);
}
#endif

}  // namespace alphaimage::resample

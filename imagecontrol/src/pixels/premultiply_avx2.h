#pragma once

// premultiplyRow eight pixels at a time with AVX2, in a file of its own built with AVX2 enabled;
// only called where the processor has it (pixels::hasAvx2).

#include <cstdint>

namespace alphaimage::pixels {

// Returns how many pixels it did (a multiple of 8). With keyed, pixels whose colour bits equal key
// come out as 0.
int premultiplyAvx2(const uint32_t* in, uint32_t* out, int count, bool keyed, uint32_t key);

// opacityRow's groups of eight pixels each opaque or nothing at all (0), alpha the opacity gives an
// opaque pixel (below 255). Returns how many pixels it did (a multiple of 8): it stops at the first
// group with any other pixel, or where fewer than eight are left.
int opacityAvx2(const uint32_t* in, uint32_t* out, int count, uint32_t alpha);

}  // namespace alphaimage::pixels

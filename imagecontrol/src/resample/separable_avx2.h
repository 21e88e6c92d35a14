#pragma once

// The separable passes sixteen or thirty-two channels at a time with AVX2, in a file of their own
// built with AVX2 enabled; only called where the processor has it (pixels::hasAvx2). The same
// integers as the plain and SSE2 loops of separable.cpp.

#include <cstdint>

namespace alphaimage::resample {

// The vertical pass over four rows; returns how many elements it did (a multiple of 32).
int verticalAvx2(const uint8_t* const* rows, const int32_t* weight, int n, int16_t* out);

// The horizontal pass of a uniform axis; returns how many output pixels it did (a multiple of 4).
int horizontalUniformAvx2(const int16_t* in, const int32_t* weight, int count, uint32_t* out);

}  // namespace alphaimage::resample

#pragma once

// The resampler's fixed point, shared by every pass and kernel: 14-bit weights summing to exactly
// one, first-pass sums kept with 6 fraction bits in 16 bits, second-pass sums rounded back to
// 8-bit channels, clamped to 0..255 and each colour to its alpha (the kernel's negative lobes can
// overshoot). Constants only, so that the row kernels' own files may share them.

#include <cstdint>

namespace alphaimage::resample {

constexpr int WeightBits = 14;
constexpr int32_t WeightOne = 1 << WeightBits;
constexpr int FirstShift = 8;  // 8-bit x Q14 -> 6 fraction bits, fits 16 bits
constexpr int SecondShift = 2 * WeightBits - FirstShift;  // back to 8-bit channels

}  // namespace alphaimage::resample

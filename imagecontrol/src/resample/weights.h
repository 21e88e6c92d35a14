#pragma once

// The filter's weights, as pure functions of the geometry: Keys' cubic convolution kernel with
// a = -0.5 (Catmull-Rom), which passes through the source pixels, so a draw at zoom 1 on whole
// pixels is an exact copy. Weights are worked out in double precision once per row, column or
// phase, then quantised to fixed point summing to exactly WeightOne.

#include <cstdint>
#include <vector>

namespace alphaimage::resample {

// The kernel at distance x, in source pixels: 1 at 0, 0 at every other whole distance, 0 from 2.
double cubic(double x);

// Weights to fixed point summing to exactly WeightOne; the rounding remainder goes to the largest.
void quantise(const double* w, int n, int32_t* out);

// Taps of one axis: output o (device index first + o) reads source indices index[o * taps + j]
// (clamped to the source rectangle) with weights weight[o * taps + j].
struct AxisTable {
    int first = 0;
    int count = 0;
    int taps = 0;
    std::vector<int32_t> index;
    std::vector<int32_t> weight;
    std::vector<int32_t> start;  // first tap of each output before clamping
    int lowest = 0;              // lowest and highest clamped index used
    int highest = -1;
    int clampLow = 0;
    int clampHigh = -1;
    // Four taps whose weights are the same for every output and whose first tap moves by one
    // pixel per output (zoom 1 with any shift): a plain 4-tap filter along the row.
    bool uniform = false;
};

// Device index d samples source coordinate u = a * (d + 0.5) + b; outputs are the d in [d0, d1)
// whose u lies in [lo, hi). Built into t, whose memory is used again. Shrinking widens the filter
// so that every source pixel counts.
void buildAxis(double a, double b, int d0, int d1, double lo, double hi, AxisTable& t);

// The four weights of a 4 x 4 neighbourhood's axis for each fractional position, in 1/256 of a
// pixel: w[f] for a sample f / 256 of a pixel past a source pixel's centre.
struct PhaseTable {
    int32_t w[257][4];
    PhaseTable();
};

const PhaseTable& phases();

}  // namespace alphaimage::resample

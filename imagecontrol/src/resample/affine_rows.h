#pragma once

// The rows of a rotated or sheared draw: where each device pixel samples, in the fixed point the
// plain path and every row kernel share, and the kernels that do a whole row with vector
// registers. This header holds types, constants and declarations only: the kernels' files are
// built with their own instruction sets, and share no inline code with the rest of the library.

#include <cstdint>

namespace alphaimage::resample {

struct PhaseTable;

// Source positions step along a row with 24 fraction bits; the weights take the position rounded
// to 1/256 of a pixel (the phase).
constexpr int FractionBits = 24;
constexpr int PhaseShift = FractionBits - 8;
constexpr int64_t Half = int64_t{1} << (FractionBits - 1);
constexpr int64_t PhaseRound = int64_t{1} << (PhaseShift - 1);

// The source rectangle's pixels with its edge pixels repeated twice more on every side: the 4 x 4
// neighbourhood of any sample whose centre lies inside the rectangle is then four plain runs of
// four pixels, exactly the pixels the clamped indices of samplePixel read, with no edge cases
// (gathering pixel by pixel is slow on many processors). Pixel (0, 0) is source pixel
// (clampLeft - 2, clampTop - 2).
struct PaddedSource {
    const uint32_t* base = nullptr;
    int stride = 0;
    int originU = 0, originV = 0;
};

// The phase table's weights as 16-bit pairs (weights 0 and 1, weights 2 and 3), each repeated over
// 128 bits: one pixel's half of a register in one load.
struct WidePhases {
    alignas(16) uint32_t pairs[257][2][4];
    explicit WidePhases(const PhaseTable& table);
};

// Positions of one row in the fixed point of drawAffine: the first pixel's, the step, and the
// source rectangle's edges.
struct FixedRow {
    int64_t u, v, stepU, stepV;
    int64_t left, right, top, bottom;
};

// A whole row, eight device pixels at a time: where each samples (as the plain path works it out
// one pixel at a time), the samples from the padded source, finished and blended as the plain path
// does; the same integers to the bit. Only for premultiplied targets, and only where the
// processor has the instructions (pixels::hasAvx2, pixels::hasAvx512).
void affineRowAvx2(const PaddedSource& p, const WidePhases& w, const FixedRow& r, int n,
                   uint32_t* d);
void affineRowAvx512(const PaddedSource& p, const WidePhases& w, const FixedRow& r, int n,
                     uint32_t* d);

}  // namespace alphaimage::resample

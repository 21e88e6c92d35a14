/*
 * Turns the geometry of a draw into fixed-point filter weights. buildAxis finds the outputs whose
 * sample falls inside the source range, then evaluates cubic at each tap and passes the row to
 * quantise. PhaseTable takes the same two steps for fixed fractions of a pixel.
 */
#include "resample/weights.h"

#include "resample/fixed_point.h"

#include <algorithm>
#include <cmath>

namespace alphaimage::resample {

double cubic(double x) {
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

void quantise(const double* w, int n, int32_t* out) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += w[i];
    int32_t total = 0;
    int biggest = 0;
    for (int i = 0; i < n; ++i) {
        // Dividing by sum makes the row total one before rounding, so sum must not be zero.
        out[i] = static_cast<int32_t>(std::nearbyint(w[i] / sum * WeightOne));
        total += out[i];
        if (out[i] > out[biggest]) biggest = i;
    }
    out[biggest] += WeightOne - total;
}

void buildAxis(double a, double b, int d0, int d1, double lo, double hi, AxisTable& t) {
    t.first = t.count = t.taps = 0;
    t.lowest = t.clampLow = 0;
    t.highest = t.clampHigh = -1;
    t.uniform = false;
    int firstInside = -1, lastInside = -2;
    for (int d = d0; d < d1; ++d) {
        const double u = a * (d + 0.5) + b;
        // Half-open, so a sample exactly on hi is left out.
        if (u >= lo && u < hi) {
            if (firstInside < 0) firstInside = d;
            lastInside = d;
        }
    }
    // The vectors keep their earlier contents here, so readers must go by count.
    if (firstInside < 0) return;
    t.first = firstInside;
    t.count = lastInside - firstInside + 1;
    const int clampLow = static_cast<int>(std::floor(lo));
    const int clampHigh = static_cast<int>(std::ceil(hi)) - 1;
    // a must not be zero.
    const double scale = 1.0 / std::fabs(a);  // device pixels per source pixel
    const bool shrinking = scale < 1.0;
    const double radius = shrinking ? 2.0 / scale : 2.0;
    t.taps = shrinking ? static_cast<int>(std::ceil(2.0 * radius)) + 1 : 4;
    t.index.resize(static_cast<size_t>(t.count) * t.taps);
    t.weight.resize(t.index.size());
    std::vector<double> raw(static_cast<size_t>(t.taps));
    t.start.resize(static_cast<size_t>(t.count));
    t.lowest = clampHigh;
    t.highest = clampLow;
    t.clampLow = clampLow;
    t.clampHigh = clampHigh;
    for (int o = 0; o < t.count; ++o) {
        const double s = a * (t.first + o + 0.5) + b - 0.5;  // in pixel-centre coordinates
        // First whole index above s - radius: with a = 2 the radius is 4 and taps is 9, so s =
        // 10.5 reads 7 to 15.
        const int start = shrinking ? static_cast<int>(std::floor(s - radius)) + 1
                                    : static_cast<int>(std::floor(s)) - 1;
        t.start[static_cast<size_t>(o)] = start;
        for (int j = 0; j < t.taps; ++j) {
            const double distance = (start + j - s) * (shrinking ? scale : 1.0);
            raw[j] = cubic(distance);
            // Taps beyond the edge repeat the edge pixel and keep their own weight.
            const int i = std::clamp(start + j, clampLow, clampHigh);
            t.index[static_cast<size_t>(o) * t.taps + j] = i;
            t.lowest = std::min(t.lowest, i);
            t.highest = std::max(t.highest, i);
        }
        quantise(raw.data(), t.taps, &t.weight[static_cast<size_t>(o) * t.taps]);
    }
    // Quantised weights are compared exactly; a single output passes without comparison.
    t.uniform = t.taps == 4;
    for (int o = 1; o < t.count && t.uniform; ++o)
        t.uniform = t.start[static_cast<size_t>(o)] == t.start[0] + o &&
                    std::equal(t.weight.begin(), t.weight.begin() + 4, t.weight.begin() + o * 4);
}

PhaseTable::PhaseTable() {
    // Entry 256 is a whole pixel on, with all the weight on the third tap.
    for (int f = 0; f <= 256; ++f) {
        const double t = f / 256.0;
        const double raw[4] = {cubic(t + 1.0), cubic(t), cubic(1.0 - t), cubic(2.0 - t)};
        quantise(raw, 4, w[f]);
    }
}

const PhaseTable& phases() {
    // Built on the first call, then shared by later ones.
    static const PhaseTable table;
    return table;
}

}  // namespace alphaimage::resample

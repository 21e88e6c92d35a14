#include "gdipresample.h"

#include <cmath>
#include <vector>

// Why our own: QPainter offers only bilinear filtering for transformed images.
//
// The filter is Keys' cubic convolution kernel with a = -0.5 (Catmull-Rom): it passes through the
// source pixels, so a draw at zoom 1 on whole pixels is an exact copy. Alpha model: the source is
// premultiplied, so every channel is filtered alike and a transparent pixel contributes nothing to
// its neighbours' colour; results are clamped to 0..255 and each colour to its alpha, since the
// kernel's negative lobes can overshoot.
//
// Determinism: weights are computed once per row or column in double precision, then quantised to
// 14-bit fixed point summing to exactly 1; all pixel arithmetic is integer. Horizontal sums keep
// 7 fraction bits, so with overshoot the widest sum stays well inside 32 bits. The vector clones
// below compute the same integers as the plain code, so every machine gets the same pixels.

namespace gdip::detail {
namespace {

constexpr int WeightBits = 14;
constexpr int32_t WeightOne = 1 << WeightBits;
constexpr int MidShift = WeightBits - 7;               // horizontal sums keep 7 fraction bits
constexpr int FinalShift = 2 * WeightBits - MidShift;  // back to 8-bit channels

double cubic(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// Weights to fixed point summing to exactly WeightOne; the rounding remainder goes to the largest.
void quantise(const double* w, int n, int32_t* out)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += w[i];
    int32_t total = 0;
    int biggest = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = static_cast<int32_t>(std::nearbyint(w[i] / sum * WeightOne));
        total += out[i];
        if (out[i] > out[biggest])
            biggest = i;
    }
    out[biggest] += WeightOne - total;
}

// Taps of one axis: output o (device index first + o) reads source indices index[o * taps + j]
// (clamped to the source rectangle) with weights weight[o * taps + j].
struct AxisTable {
    int first = 0;
    int count = 0;
    int taps = 0;
    std::vector<int32_t> index;
    std::vector<int32_t> weight;
    int lowest = 0;
    int highest = -1;
};

// Device index d samples source coordinate u = a * (d + 0.5) + b; outputs are the d in [d0, d1)
// whose u lies in [lo, hi).
AxisTable buildAxis(double a, double b, int d0, int d1, double lo, double hi)
{
    AxisTable t;
    int firstInside = -1, lastInside = -2;
    for (int d = d0; d < d1; ++d) {
        const double u = a * (d + 0.5) + b;
        if (u >= lo && u < hi) {
            if (firstInside < 0)
                firstInside = d;
            lastInside = d;
        }
    }
    if (firstInside < 0)
        return t;
    t.first = firstInside;
    t.count = lastInside - firstInside + 1;
    const int clampLow = static_cast<int>(std::floor(lo));
    const int clampHigh = static_cast<int>(std::ceil(hi)) - 1;
    const double scale = 1.0 / std::fabs(a);  // device pixels per source pixel
    const bool shrinking = scale < 1.0;
    const double radius = shrinking ? 2.0 / scale : 2.0;
    t.taps = shrinking ? static_cast<int>(std::ceil(2.0 * radius)) + 1 : 4;
    t.index.resize(static_cast<size_t>(t.count) * t.taps);
    t.weight.resize(t.index.size());
    std::vector<double> raw(static_cast<size_t>(t.taps));
    t.lowest = clampHigh;
    t.highest = clampLow;
    for (int o = 0; o < t.count; ++o) {
        const double s = a * (t.first + o + 0.5) + b - 0.5;  // in pixel-centre coordinates
        const int start = shrinking ? static_cast<int>(std::floor(s - radius)) + 1 : static_cast<int>(std::floor(s)) - 1;
        for (int j = 0; j < t.taps; ++j) {
            const double distance = (start + j - s) * (shrinking ? scale : 1.0);
            raw[j] = cubic(distance);
            const int i = std::clamp(start + j, clampLow, clampHigh);
            t.index[static_cast<size_t>(o) * t.taps + j] = i;
            t.lowest = std::min(t.lowest, i);
            t.highest = std::max(t.highest, i);
        }
        quantise(raw.data(), t.taps, &t.weight[static_cast<size_t>(o) * t.taps]);
    }
    return t;
}

inline int32_t channel(uint32_t p, int c) { return static_cast<int32_t>((p >> (8 * c)) & 0xFF); }

// One source row through the column taps: 4 channels per output, 7 fraction bits.
__attribute__((target_clones("avx2", "default")))
void horizontalPass(const uint32_t* row, const int32_t* index, const int32_t* weight, int count, int taps,
                    int32_t* out)
{
    constexpr int32_t round = 1 << (MidShift - 1);
    if (taps == 4) {
        for (int o = 0; o < count; ++o) {
            const int32_t* idx = index + o * 4;
            const int32_t* w = weight + o * 4;
            const uint32_t p0 = row[idx[0]], p1 = row[idx[1]], p2 = row[idx[2]], p3 = row[idx[3]];
            for (int c = 0; c < 4; ++c)
                out[o * 4 + c] = (w[0] * channel(p0, c) + w[1] * channel(p1, c) + w[2] * channel(p2, c) +
                                  w[3] * channel(p3, c) + round) >> MidShift;
        }
        return;
    }
    for (int o = 0; o < count; ++o) {
        int32_t acc[4] = {round, round, round, round};
        for (int j = 0; j < taps; ++j) {
            const uint32_t p = row[index[o * taps + j]];
            const int32_t w = weight[o * taps + j];
            for (int c = 0; c < 4; ++c)
                acc[c] += w * channel(p, c);
        }
        for (int c = 0; c < 4; ++c)
            out[o * 4 + c] = acc[c] >> MidShift;
    }
}

// Sums the rows of horizontal results into n channel values, then packs them as premultiplied
// pixels (colour held to alpha).
__attribute__((target_clones("avx2", "default")))
void verticalPass(const int32_t* const* rows, const int32_t* weight, int taps, int n, int32_t* acc, uint32_t* out)
{
    constexpr int32_t round = 1 << (FinalShift - 1);
    for (int e = 0; e < n; ++e)
        acc[e] = round;
    for (int j = 0; j < taps; ++j) {
        const int32_t* r = rows[j];
        const int32_t w = weight[j];
        for (int e = 0; e < n; ++e)
            acc[e] += w * r[e];
    }
    for (int o = 0; o < n / 4; ++o) {
        int32_t v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = std::clamp(acc[o * 4 + c] >> FinalShift, 0, 255);
        const int32_t a = v[3];
        out[o] = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(std::min(v[2], a)) << 16 |
                 static_cast<uint32_t>(std::min(v[1], a)) << 8 | static_cast<uint32_t>(std::min(v[0], a));
    }
}

void blendRow(QImage& dst, int y, int x0, const uint32_t* pixels, int count)
{
    auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y)) + x0;
    const QImage::Format f = dst.format();
    for (int i = 0; i < count; ++i)
        d[i] = blendPixel(d[i], pixels[i], f);
}

// Axis-aligned transforms (scale, flip, translate): two passes over per-column and per-row tables.
void drawSeparable(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv, const QRect& area)
{
    const AxisTable cols = buildAxis(inv.m11(), inv.dx(), area.left(), area.right() + 1, src.left(), src.right());
    const AxisTable rows = buildAxis(inv.m22(), inv.dy(), area.top(), area.bottom() + 1, src.top(), src.bottom());
    if (cols.count == 0 || rows.count == 0)
        return;
    const int n = cols.count * 4;
    const int sourceRows = rows.highest - rows.lowest + 1;
    std::vector<int32_t> horizontal(static_cast<size_t>(sourceRows) * n);
    for (int r = 0; r < sourceRows; ++r)
        horizontalPass(reinterpret_cast<const uint32_t*>(source.constScanLine(rows.lowest + r)), cols.index.data(),
                       cols.weight.data(), cols.count, cols.taps, &horizontal[static_cast<size_t>(r) * n]);

    std::vector<const int32_t*> taps(static_cast<size_t>(rows.taps));
    std::vector<int32_t> acc(static_cast<size_t>(n));
    std::vector<uint32_t> pixels(static_cast<size_t>(cols.count));
    for (int o = 0; o < rows.count; ++o) {
        for (int j = 0; j < rows.taps; ++j)
            taps[j] = &horizontal[static_cast<size_t>(rows.index[static_cast<size_t>(o) * rows.taps + j] - rows.lowest) * n];
        verticalPass(taps.data(), &rows.weight[static_cast<size_t>(o) * rows.taps], rows.taps, n, acc.data(),
                     pixels.data());
        blendRow(dst, rows.first + o, cols.first, pixels.data(), cols.count);
    }
}

// Weights for a fractional position quantised to 1/256 of a pixel.
struct PhaseTable {
    int32_t w[257][4];
    PhaseTable()
    {
        for (int f = 0; f <= 256; ++f) {
            const double t = f / 256.0;
            const double raw[4] = {cubic(t + 1.0), cubic(t), cubic(1.0 - t), cubic(2.0 - t)};
            quantise(raw, 4, w[f]);
        }
    }
};

const PhaseTable& phases()
{
    static const PhaseTable table;
    return table;
}

// The range of device x on row y where u = m11 * (x + 0.5) + k lies in [lo, hi), widened by one
// pixel each way; the per-pixel test decides.
void narrowSpan(double m11, double k, double lo, double hi, int& x0, int& x1)
{
    if (m11 == 0.0) {
        if (!(k >= lo && k < hi))
            x1 = x0;
        return;
    }
    double a = (lo - k) / m11 - 0.5, b = (hi - k) / m11 - 0.5;
    if (a > b)
        std::swap(a, b);
    x0 = std::max(x0, static_cast<int>(std::floor(a)) - 1);
    x1 = std::min(x1, static_cast<int>(std::ceil(b)) + 2);
}

// Any other affine transform: a 4 x 4 neighbourhood per device pixel.
__attribute__((target_clones("avx2", "default")))
void drawAffine(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv, const QRect& area)
{
    const PhaseTable& table = phases();
    const int clampLeft = static_cast<int>(std::floor(src.left())), clampRight = static_cast<int>(std::ceil(src.right())) - 1;
    const int clampTop = static_cast<int>(std::floor(src.top())), clampBottom = static_cast<int>(std::ceil(src.bottom())) - 1;
    const QImage::Format format = dst.format();
    const auto* base = reinterpret_cast<const uint32_t*>(source.constBits());
    const qsizetype stride = source.bytesPerLine() / 4;
    constexpr int32_t midRound = 1 << (MidShift - 1);
    constexpr int32_t finalRound = 1 << (FinalShift - 1);

    for (int y = area.top(); y <= area.bottom(); ++y) {
        const double cy = y + 0.5;
        const double ku = inv.m21() * cy + inv.dx(), kv = inv.m22() * cy + inv.dy();
        int x0 = area.left(), x1 = area.right() + 1;
        narrowSpan(inv.m11(), ku, src.left(), src.right(), x0, x1);
        narrowSpan(inv.m12(), kv, src.top(), src.bottom(), x0, x1);
        if (x0 >= x1)
            continue;
        auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const double cx = x + 0.5;
            const double u = inv.m11() * cx + ku, v = inv.m12() * cx + kv;
            if (!(u >= src.left() && u < src.right() && v >= src.top() && v < src.bottom()))
                continue;
            const double su = u - 0.5, sv = v - 0.5;
            int iu = static_cast<int>(std::floor(su)), iv = static_cast<int>(std::floor(sv));
            int fu = static_cast<int>(std::nearbyint((su - iu) * 256.0)), fv = static_cast<int>(std::nearbyint((sv - iv) * 256.0));
            int xs[4], ys[4];
            for (int k = 0; k < 4; ++k) {
                xs[k] = std::clamp(iu - 1 + k, clampLeft, clampRight);
                ys[k] = std::clamp(iv - 1 + k, clampTop, clampBottom);
            }
            const int32_t* wu = table.w[fu];
            const int32_t* wv = table.w[fv];
            int32_t acc[4] = {finalRound, finalRound, finalRound, finalRound};
            for (int j = 0; j < 4; ++j) {
                const uint32_t* row = base + ys[j] * stride;
                const uint32_t p0 = row[xs[0]], p1 = row[xs[1]], p2 = row[xs[2]], p3 = row[xs[3]];
                for (int c = 0; c < 4; ++c) {
                    const int32_t h = (wu[0] * channel(p0, c) + wu[1] * channel(p1, c) + wu[2] * channel(p2, c) +
                                       wu[3] * channel(p3, c) + midRound) >> MidShift;
                    acc[c] += wv[j] * h;
                }
            }
            int32_t ch[4];
            for (int c = 0; c < 4; ++c)
                ch[c] = std::clamp(acc[c] >> FinalShift, 0, 255);
            const int32_t a = ch[3];
            const uint32_t p = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(std::min(ch[2], a)) << 16 |
                               static_cast<uint32_t>(std::min(ch[1], a)) << 8 | static_cast<uint32_t>(std::min(ch[0], a));
            d[x] = blendPixel(d[x], p, format);
        }
    }
}

}  // namespace

void drawBicubic(QImage& dst, const QImage& source, const QRectF& src, const QTransform& toDevice)
{
    if (dst.isNull() || source.isNull() || src.isEmpty() || !toDevice.isAffine())
        return;
    bool invertible = false;
    const QTransform inv = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    const QRect area = toDevice.mapRect(src).toAlignedRect().intersected(dst.rect());
    if (area.isEmpty())
        return;
    if (toDevice.m12() == 0.0 && toDevice.m21() == 0.0) {
        drawSeparable(dst, source, src, inv, area);
        return;
    }
    // Shrinking under rotation: reduce along the source axes first (separable, widened filter),
    // so that the 4 x 4 pass below never skips source pixels.
    const double fx = std::hypot(toDevice.m11(), toDevice.m12()), fy = std::hypot(toDevice.m21(), toDevice.m22());
    if (fx < 1.0 || fy < 1.0) {
        const double sx = std::min(1.0, fx), sy = std::min(1.0, fy);
        const QTransform reduce = QTransform::fromTranslate(-src.left(), -src.top()) * QTransform::fromScale(sx, sy);
        const QRectF reducedRect(0.0, 0.0, src.width() * sx, src.height() * sy);
        QImage reduced(reducedRect.toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied);
        if (reduced.isNull())
            return;
        reduced.fill(0);
        drawSeparable(reduced, source, src, reduce.inverted(), reduced.rect());
        const QTransform toDeviceReduced = reduce.inverted() * toDevice;
        drawAffine(dst, reduced, reducedRect, toDeviceReduced.inverted(), area);
        return;
    }
    drawAffine(dst, source, src, inv, area);
}

}  // namespace gdip::detail

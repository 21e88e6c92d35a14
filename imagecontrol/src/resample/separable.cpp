#include "resample/separable.h"

#include "pixels/cpu_features.h"
#include "pixels/pixel_math.h"
#include "resample/finish_pixels.h"
#include "resample/separable_avx2.h"
#include "resample/weights.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace alphaimage::resample {
namespace {

// --- The passes. Each has a plain version (any machine, and the ends of rows) and an SSE2
// version doing the very same integer operations 4 or 8 at a time.

// Vertical pass: out[e] = sum of weight[j] * rows[j][e] over the taps, for e in [0, n).
void verticalPass(const uint8_t* const* rows, const int32_t* weight, int taps, int n,
                  int16_t* out) {
    int e = 0;
#if defined(__SSE2__)
    if (taps == 4 && pixels::hasSse2()) {
#if defined(ALPHAIMAGE_X86_KERNELS)
        if (pixels::hasAvx2()) e = verticalAvx2(rows, weight, n, out);
#endif
        const __m128i w01 = weightPair(weight[0], weight[1]),
                      w23 = weightPair(weight[2], weight[3]);
        const __m128i round = _mm_set1_epi32(1 << (FirstShift - 1)), zero = _mm_setzero_si128();
        auto part = [&](__m128i p01, __m128i p23) {
            return _mm_srai_epi32(
                _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(p01, w01), _mm_madd_epi16(p23, w23)),
                              round),
                FirstShift);
        };
        for (; e + 16 <= n; e += 16) {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + e));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + e));
            const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2] + e));
            const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[3] + e));
            const __m128i x01l = _mm_unpacklo_epi8(a0, a1), x01h = _mm_unpackhi_epi8(a0, a1);
            const __m128i x23l = _mm_unpacklo_epi8(a2, a3), x23h = _mm_unpackhi_epi8(a2, a3);
            const __m128i s0 = part(_mm_unpacklo_epi8(x01l, zero), _mm_unpacklo_epi8(x23l, zero));
            const __m128i s1 = part(_mm_unpackhi_epi8(x01l, zero), _mm_unpackhi_epi8(x23l, zero));
            const __m128i s2 = part(_mm_unpacklo_epi8(x01h, zero), _mm_unpacklo_epi8(x23h, zero));
            const __m128i s3 = part(_mm_unpackhi_epi8(x01h, zero), _mm_unpackhi_epi8(x23h, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + e), _mm_packs_epi32(s0, s1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + e + 8), _mm_packs_epi32(s2, s3));
        }
    }
#endif
    for (; e < n; ++e) {
        int32_t acc = 0;
        for (int j = 0; j < taps; ++j) acc += weight[j] * rows[j][e];
        out[e] = firstPassValue(acc);
    }
}

// Horizontal pass of a uniform axis: pixel o of the output reads pixels o .. o + 3 of in. Both
// buffers must have room for count rounded up to a multiple of 4 (plus 3 pixels for in).
void horizontalUniform(const int16_t* in, const int32_t* weight, int count, uint32_t* out) {
    int o = 0;
#if defined(__SSE2__)
#if defined(ALPHAIMAGE_X86_KERNELS)
    if (pixels::hasAvx2())
        o = horizontalUniformAvx2(in, weight, (count + 3) & ~3, out);  // the buffers have room
#endif
    const __m128i w01 = weightPair(weight[0], weight[1]), w23 = weightPair(weight[2], weight[3]);
    const bool sse2 = pixels::hasSse2();
    for (; sse2 && o + 2 <= count; o += 2) {
        const int16_t* p = in + o * 4;
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        const __m128i t2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        const __m128i t3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
        const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t0, t1), w01),
                                         _mm_madd_epi16(_mm_unpacklo_epi16(t2, t3), w23));
        const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(t0, t1), w01),
                                         _mm_madd_epi16(_mm_unpackhi_epi16(t2, t3), w23));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), finishPixels(lo, hi));
    }
#endif
    for (; o < count; ++o) {
        int32_t acc[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int c = 0; c < 4; ++c) acc[c] += weight[j] * in[(o + j) * 4 + c];
        out[o] = finishPixel(acc);
    }
}

// Horizontal pass through a table: output o reads the pixels index[o * taps + j] of in.
void horizontalTable(const int16_t* in, const int32_t* index, const int32_t* weight, int taps,
                     int count, uint32_t* out) {
    [[maybe_unused]] const bool sse2 = pixels::hasSse2();
    for (int o = 0; o < count; ++o) {
        const int32_t* idx = index + o * taps;
        const int32_t* w = weight + o * taps;
#if defined(__SSE2__)
        if (taps == 4 && sse2) {
            auto load = [&](int j) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + idx[j] * 4));
            };
            const __m128i sum = _mm_add_epi32(
                _mm_madd_epi16(_mm_unpacklo_epi16(load(0), load(1)), weightPair(w[0], w[1])),
                _mm_madd_epi16(_mm_unpacklo_epi16(load(2), load(3)), weightPair(w[2], w[3])));
            out[o] = static_cast<uint32_t>(_mm_cvtsi128_si32(finishPixels(sum, sum)));
            continue;
        }
#endif
        int32_t acc[4] = {};
        for (int j = 0; j < taps; ++j)
            for (int c = 0; c < 4; ++c) acc[c] += w[j] * in[idx[j] * 4 + c];
        out[o] = finishPixel(acc);
    }
}

template <typename T>
void grow(std::vector<T>& buffer, size_t size) {
    if (buffer.size() < size) buffer.resize(size);
}

// The last tables built, per axis: every card of a table is drawn with the same geometry.
struct AxisKey {
    double a, b, lo, hi;
    int d0, d1;
    bool operator==(const AxisKey&) const = default;
};

const AxisTable& cachedAxis(int which, double a, double b, int d0, int d1, double lo, double hi) {
    thread_local AxisKey keys[2];
    thread_local AxisTable tables[2];
    thread_local bool filled[2] = {false, false};
    const AxisKey key{a, b, lo, hi, d0, d1};
    if (!filled[which] || !(keys[which] == key)) {
        buildAxis(a, b, d0, d1, lo, hi, tables[which]);
        keys[which] = key;
        filled[which] = true;
    }
    return tables[which];
}

// Rows [from, to) of dst made transparent.
void clearRows(QImage& dst, int from, int to) {
    for (int y = from; y < to; ++y)
        std::memset(dst.scanLine(y), 0, static_cast<size_t>(dst.width()) * 4);
}

// Axis-aligned transforms (scale, flip, translate): for each output row, the vertical pass over
// its source rows, then the horizontal pass over that one row of sums. With cleared (the rows of
// dst above it made transparent already), each row and those above it not yet cleared are made
// transparent just before the row is drawn.
void drawSeparablePiece(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                        const QRect& area, int* cleared) {
    const AxisTable& cols =
        cachedAxis(0, inv.m11(), inv.dx(), area.left(), area.right() + 1, src.left(), src.right());
    const AxisTable& rows =
        cachedAxis(1, inv.m22(), inv.dy(), area.top(), area.bottom() + 1, src.top(), src.bottom());
    if (cols.count == 0 || rows.count == 0) return;

    // The source columns the vertical pass covers, and where they sit in its row of sums. A uniform
    // axis reads columns start .. start + count + 2, those beyond the edges repeating the edge.
    int firstColumn = cols.lowest, lastColumn = cols.highest, offset = 0,
        width = lastColumn - firstColumn + 1;
    if (cols.uniform) {
        const int virtualFirst = cols.start[0], virtualLast = cols.start[0] + cols.count + 2;
        firstColumn = std::max(virtualFirst, cols.clampLow);
        lastColumn = std::min(virtualLast, cols.clampHigh);
        offset = firstColumn - virtualFirst;
        width = virtualLast - virtualFirst + 1;
    }
    const int realWidth = lastColumn - firstColumn + 1;

    // Kept between draws: a card is drawn again and again, and fresh pages cost more than the work.
    thread_local std::vector<int16_t> sums;
    thread_local std::vector<uint32_t> pixels;
    thread_local std::vector<const uint8_t*> sourceRows;
    // Room beyond the row for the vector loops, which may run up to 3 pixels past the end.
    grow(sums, static_cast<size_t>(width + 8) * 4);
    grow(pixels, static_cast<size_t>(cols.count) + 4);
    grow(sourceRows, static_cast<size_t>(rows.taps));
    int16_t* row = sums.data();
    thread_local std::vector<int32_t> relative;  // column taps counted from firstColumn
    if (!cols.uniform) {
        grow(relative, cols.index.size());
        for (size_t i = 0; i < cols.index.size(); ++i) relative[i] = cols.index[i] - firstColumn;
    }

    for (int o = 0; o < rows.count; ++o) {
        for (int j = 0; j < rows.taps; ++j)
            sourceRows[j] =
                source.constScanLine(rows.index[static_cast<size_t>(o) * rows.taps + j]) +
                firstColumn * 4;
        verticalPass(sourceRows.data(), &rows.weight[static_cast<size_t>(o) * rows.taps], rows.taps,
                     realWidth * 4, row + offset * 4);
        if (cols.uniform) {
            for (int v = 0; v < offset; ++v)
                std::memcpy(row + v * 4, row + offset * 4, 4 * sizeof(int16_t));
            for (int v = offset + realWidth; v < width; ++v)
                std::memcpy(row + v * 4, row + (offset + realWidth - 1) * 4, 4 * sizeof(int16_t));
            horizontalUniform(row, cols.weight.data(), cols.count, pixels.data());
        } else {
            horizontalTable(row, relative.data(), cols.weight.data(), cols.taps, cols.count,
                            pixels.data());
        }
        const int y = rows.first + o;
        if (cleared != nullptr && *cleared <= y) {
            clearRows(dst, *cleared, y + 1);
            *cleared = y + 1;
        }
        pixels::blendRow(dst, y, cols.first, pixels.data(), cols.count);
    }
}

// Outputs of one axis drawn from one table, and source pixels read for them. A table costs 36 bytes
// an output and the row of sums 8 bytes a source column, so a picture made long and thin is drawn
// in pieces whose tables and sums stay small. Each output depends on its own taps alone: the
// pieces give the very pixels one pass over the whole area would.
constexpr double PieceReach = 1 << 16;

int pieceLength(double step) {
    return static_cast<int>(
        std::clamp(PieceReach / std::max(1.0, std::fabs(step)), 1.0, PieceReach));
}

// Filter taps of one axis whose device pixels step the given number of source pixels: four, or
// as many as the widened filter of a shrink reads (see buildAxis).
double axisTaps(double step) {
    const double a = std::fabs(step);
    return a > 1.0 ? std::ceil(4.0 * a) + 1.0 : 4.0;
}

// Working out one tap's weight (the kernel in double precision, then quantised) costs about as much
// as sixteen taps of the passes, which run eight or sixteen channels at a time.
constexpr double WeightCost = 16.0;

}  // namespace

void drawSeparable(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                   const QRect& area, bool clear) {
    const int across = pieceLength(inv.m11()), down = pieceLength(inv.m22());
    // Pieces side by side would each clear the rows the other drew: cleared first instead.
    if (clear && area.width() > across) {
        dst.fill(0);
        clear = false;
    }
    int cleared = 0;
    for (int top = area.top(); top <= area.bottom(); top += down)
        for (int left = area.left(); left <= area.right(); left += across)
            drawSeparablePiece(dst, source, src, inv,
                               QRect(left, top, std::min(across, area.right() - left + 1),
                                     std::min(down, area.bottom() - top + 1)),
                               clear ? &cleared : nullptr);
    if (clear) clearRows(dst, cleared, dst.height());
}

double separableTaps(const QRectF& src, const QTransform& inv, const QRect& area) {
    const double columns = area.width(), rows = area.height();
    const double read = std::min(src.width(), columns * std::fabs(inv.m11()));
    const double weights = columns * axisTaps(inv.m11()) + rows * axisTaps(inv.m22());
    return rows * (read * axisTaps(inv.m22()) + columns * axisTaps(inv.m11())) +
           weights * WeightCost;
}

}  // namespace alphaimage::resample

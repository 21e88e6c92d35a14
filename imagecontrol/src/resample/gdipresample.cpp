#include "resample/gdipresample.h"

#include "picture/gdip.h"
#include "resample/gdipkept.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#define TAVIRO_X86_AVX2 1
#endif

// Why our own: QPainter offers only bilinear filtering for transformed images.
//
// The filter is Keys' cubic convolution kernel with a = -0.5 (Catmull-Rom): it passes through the
// source pixels, so a draw at zoom 1 on whole pixels is an exact copy. Alpha model: the source is
// premultiplied, so every channel is filtered alike and a transparent pixel contributes nothing to
// its neighbours' colour; results are clamped to 0..255 and each colour to its alpha, since the
// kernel's negative lobes can overshoot.
//
// Determinism: weights are computed once per row or column in double precision, then quantised to
// 14-bit fixed point summing to exactly 1; all pixel arithmetic is integer. The first pass keeps
// 6 fraction bits in 16-bit sums, the second rounds back to 8 bits. The SSE2 kernels (every x86-64
// has them) multiply and add the same integers as the plain loops beside them, without saturating,
// so every machine gets the same pixels.

namespace alphaimage::gdip::detail {
namespace {

constexpr int WeightBits = 14;
constexpr int32_t WeightOne = 1 << WeightBits;
constexpr int FirstShift = 8;  // 8-bit x Q14 -> 6 fraction bits, fits 16 bits
constexpr int SecondShift = 2 * WeightBits - FirstShift;  // back to 8-bit channels

double cubic(double x) {
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// Weights to fixed point summing to exactly WeightOne; the rounding remainder goes to the largest.
void quantise(const double* w, int n, int32_t* out) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += w[i];
    int32_t total = 0;
    int biggest = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = static_cast<int32_t>(std::nearbyint(w[i] / sum * WeightOne));
        total += out[i];
        if (out[i] > out[biggest]) biggest = i;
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
// whose u lies in [lo, hi). Built into t, whose memory is used again.
void buildAxis(double a, double b, int d0, int d1, double lo, double hi, AxisTable& t) {
    t.first = t.count = t.taps = 0;
    t.lowest = t.clampLow = 0;
    t.highest = t.clampHigh = -1;
    t.uniform = false;
    int firstInside = -1, lastInside = -2;
    for (int d = d0; d < d1; ++d) {
        const double u = a * (d + 0.5) + b;
        if (u >= lo && u < hi) {
            if (firstInside < 0) firstInside = d;
            lastInside = d;
        }
    }
    if (firstInside < 0) return;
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
    t.start.resize(static_cast<size_t>(t.count));
    t.lowest = clampHigh;
    t.highest = clampLow;
    t.clampLow = clampLow;
    t.clampHigh = clampHigh;
    for (int o = 0; o < t.count; ++o) {
        const double s = a * (t.first + o + 0.5) + b - 0.5;  // in pixel-centre coordinates
        const int start = shrinking ? static_cast<int>(std::floor(s - radius)) + 1
                                    : static_cast<int>(std::floor(s)) - 1;
        t.start[static_cast<size_t>(o)] = start;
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
    t.uniform = t.taps == 4;
    for (int o = 1; o < t.count && t.uniform; ++o)
        t.uniform = t.start[static_cast<size_t>(o)] == t.start[0] + o &&
                    std::equal(t.weight.begin(), t.weight.begin() + 4, t.weight.begin() + o * 4);
}

// --- The passes. Each has a plain version (any machine, and the ends of rows) and an SSE2
// version doing the very same integer operations 4 or 8 at a time.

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

#if defined(TAVIRO_X86_AVX2)
// The same operations, 8 or 16 at a time where the processor has AVX2 (chosen once, at run time).
bool hasAvx2() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

// Two 16-bit weights side by side in a 32-bit lane.
inline int weightBits(int32_t first, int32_t second) {
    return static_cast<int>((static_cast<uint32_t>(first) & 0xFFFFu) |
                            (static_cast<uint32_t>(second) << 16));
}

// Returns how many elements it did (a multiple of 32).
__attribute__((target("avx2"))) int verticalAvx2(const uint8_t* const* rows, const int32_t* weight,
                                                 int n, int16_t* out) {
    const __m256i w01 = _mm256_set1_epi32(weightBits(weight[0], weight[1])),
                  w23 = _mm256_set1_epi32(weightBits(weight[2], weight[3]));
    const __m256i round = _mm256_set1_epi32(1 << (FirstShift - 1)), zero = _mm256_setzero_si256();
#define TAVIRO_PART(p01, p23)                                                                   \
    _mm256_srai_epi32(                                                                          \
        _mm256_add_epi32(                                                                       \
            _mm256_add_epi32(_mm256_madd_epi16(p01, w01), _mm256_madd_epi16(p23, w23)), round), \
        FirstShift)
    int e = 0;
    for (; e + 32 <= n; e += 32) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[0] + e));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[1] + e));
        const __m256i a2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2] + e));
        const __m256i a3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[3] + e));
        const __m256i x01l = _mm256_unpacklo_epi8(a0, a1), x01h = _mm256_unpackhi_epi8(a0, a1);
        const __m256i x23l = _mm256_unpacklo_epi8(a2, a3), x23h = _mm256_unpackhi_epi8(a2, a3);
        // Unpacking works within 128-bit halves: P holds elements 0-7 | 16-23, Q 8-15 | 24-31.
        const __m256i P = _mm256_packs_epi32(
            TAVIRO_PART(_mm256_unpacklo_epi8(x01l, zero), _mm256_unpacklo_epi8(x23l, zero)),
            TAVIRO_PART(_mm256_unpackhi_epi8(x01l, zero), _mm256_unpackhi_epi8(x23l, zero)));
        const __m256i Q = _mm256_packs_epi32(
            TAVIRO_PART(_mm256_unpacklo_epi8(x01h, zero), _mm256_unpacklo_epi8(x23h, zero)),
            TAVIRO_PART(_mm256_unpackhi_epi8(x01h, zero), _mm256_unpackhi_epi8(x23h, zero)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e),
                            _mm256_permute2x128_si256(P, Q, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e + 16),
                            _mm256_permute2x128_si256(P, Q, 0x31));
    }
#undef TAVIRO_PART
    return e;
}

// Returns how many output pixels it did (a multiple of 4).
__attribute__((target("avx2"))) int horizontalUniformAvx2(const int16_t* in, const int32_t* weight,
                                                          int count, uint32_t* out) {
    const __m256i w01 = _mm256_set1_epi32(weightBits(weight[0], weight[1])),
                  w23 = _mm256_set1_epi32(weightBits(weight[2], weight[3]));
    const __m256i round = _mm256_set1_epi32(1 << (SecondShift - 1));
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(255);
    int o = 0;
    for (; o + 4 <= count; o += 4) {
        const int16_t* p = in + o * 4;
        const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4));
        const __m256i t2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
        const __m256i t3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 12));
        // Halves: lo holds pixels o | o + 2, hi pixels o + 1 | o + 3.
        const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t0, t1), w01),
                                            _mm256_madd_epi16(_mm256_unpacklo_epi16(t2, t3), w23));
        const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(t0, t1), w01),
                                            _mm256_madd_epi16(_mm256_unpackhi_epi16(t2, t3), w23));
        __m256i v = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, round), SecondShift),
                                       _mm256_srai_epi32(_mm256_add_epi32(hi, round), SecondShift));
        v = _mm256_min_epi16(_mm256_max_epi16(v, zero), top);
        v = _mm256_min_epi16(v, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF));
        v = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm256_castsi256_si128(v));
    }
    return o;
}

// Returns how many pixels it did (a multiple of 8). With keyed, pixels whose colour bits equal key
// come out as 0.
__attribute__((target("avx2"))) int premultiplyAvx2(const uint32_t* in, uint32_t* out, int count,
                                                    bool keyed, uint32_t key) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF),
                  wanted = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i zero = _mm256_setzero_si256(), bias = _mm256_set1_epi16(128);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
#define TAVIRO_PREMULTIPLY(c)                                                                      \
    _mm256_or_si256(                                                                               \
        _mm256_andnot_si256(                                                                       \
            alphaLanes,                                                                            \
            _mm256_srli_epi16(                                                                     \
                _mm256_add_epi16(                                                                  \
                    _mm256_add_epi16(                                                              \
                        _mm256_mullo_epi16(                                                        \
                            c, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF)),     \
                        bias),                                                                     \
                    _mm256_srli_epi16(                                                             \
                        _mm256_add_epi16(                                                          \
                            _mm256_mullo_epi16(                                                    \
                                c, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF)), \
                            bias),                                                                 \
                        8)),                                                                       \
                8)),                                                                               \
        _mm256_and_si256(alphaLanes, c))
        const __m256i lo = _mm256_unpacklo_epi8(x, zero), hi = _mm256_unpackhi_epi8(x, zero);
        __m256i result = _mm256_packus_epi16(TAVIRO_PREMULTIPLY(lo), TAVIRO_PREMULTIPLY(hi));
        if (keyed)
            result = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(x, colour), wanted),
                                         result);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
#undef TAVIRO_PREMULTIPLY
    }
    return i;
}
#endif

// Vertical pass: out[e] = sum of weight[j] * rows[j][e] over the taps, for e in [0, n).
void verticalPass(const uint8_t* const* rows, const int32_t* weight, int taps, int n,
                  int16_t* out) {
    int e = 0;
#if defined(__SSE2__)
    if (taps == 4) {
        if (hasAvx2()) e = verticalAvx2(rows, weight, n, out);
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
    if (hasAvx2())
        o = horizontalUniformAvx2(in, weight, (count + 3) & ~3, out);  // the buffers have room
    const __m128i w01 = weightPair(weight[0], weight[1]), w23 = weightPair(weight[2], weight[3]);
    for (; o + 2 <= count; o += 2) {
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
    for (int o = 0; o < count; ++o) {
        const int32_t* idx = index + o * taps;
        const int32_t* w = weight + o * taps;
#if defined(__SSE2__)
        if (taps == 4) {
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

void blendRow(QImage& dst, int y, int x0, const uint32_t* pixels, int count) {
    auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y)) + x0;
    const QImage::Format f = dst.format();
    int i = 0;
#if defined(__SSE2__)
    if (f == QImage::Format_ARGB32_Premultiplied) {
        // d := s + round(d * (255 - alpha of s) / 255), four pixels at a time; exact, never above
        // 255 since s is valid premultiplied.
        const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128),
                      full = _mm_set1_epi16(255);
        auto under = [&](__m128i dst16, __m128i src16) {
            const __m128i inverse =
                _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(src16, 0xFF), 0xFF));
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(dst16, inverse), bias);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        for (; i + 4 <= count; i += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(dv, zero)) == 0xFFFF) {  // over nothing: a copy
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
                continue;
            }
            const __m128i result = _mm_add_epi8(
                sv,
                _mm_packus_epi16(under(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero)),
                                 under(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), result);
        }
    }
#endif
    for (; i < count; ++i) {
        // Opaque pixels and pixels over nothing are stored as they are: the usual case.
        const uint32_t s = pixels[i];
        if (s >= 0xFF000000u || (d[i] == 0 && f == QImage::Format_ARGB32_Premultiplied))
            d[i] = s;
        else
            d[i] = blendPixel(d[i], s, f);
    }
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

// Axis-aligned transforms (scale, flip, translate): for each output row, the vertical pass over
// its source rows, then the horizontal pass over that one row of sums.
void drawSeparablePiece(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                        const QRect& area) {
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
        blendRow(dst, rows.first + o, cols.first, pixels.data(), cols.count);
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

void drawSeparable(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                   const QRect& area) {
    const int across = pieceLength(inv.m11()), down = pieceLength(inv.m22());
    for (int top = area.top(); top <= area.bottom(); top += down)
        for (int left = area.left(); left <= area.right(); left += across)
            drawSeparablePiece(dst, source, src, inv,
                               QRect(left, top, std::min(across, area.right() - left + 1),
                                     std::min(down, area.bottom() - top + 1)));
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

// What an axis-aligned draw over area costs in filter taps: each output row runs the vertical pass
// over the source columns it reads, then the horizontal pass over its outputs; and every output
// column and row has its weights worked out first, which is what a picture made long and thin
// costs most.
double separableTaps(const QRectF& src, const QTransform& inv, const QRect& area) {
    const double columns = area.width(), rows = area.height();
    const double read = std::min(src.width(), columns * std::fabs(inv.m11()));
    const double weights = columns * axisTaps(inv.m11()) + rows * axisTaps(inv.m22());
    return rows * (read * axisTaps(inv.m22()) + columns * axisTaps(inv.m11())) +
           weights * WeightCost;
}

// Weights for a fractional position quantised to 1/256 of a pixel.
struct PhaseTable {
    int32_t w[257][4];
    PhaseTable() {
        for (int f = 0; f <= 256; ++f) {
            const double t = f / 256.0;
            const double raw[4] = {cubic(t + 1.0), cubic(t), cubic(1.0 - t), cubic(2.0 - t)};
            quantise(raw, 4, w[f]);
        }
    }
};

const PhaseTable& phases() {
    static const PhaseTable table;
    return table;
}

// The range of device x on row y where u = m11 * (x + 0.5) + k lies in [lo, hi), widened by one
// pixel each way; the per-pixel test decides.
void narrowSpan(double m11, double k, double lo, double hi, int& x0, int& x1) {
    if (m11 == 0.0) {
        if (!(k >= lo && k < hi)) x1 = x0;
        return;
    }
    double a = (lo - k) / m11 - 0.5, b = (hi - k) / m11 - 0.5;
    if (a > b) std::swap(a, b);
    // A tiny m11 puts the ends far beyond any row: clamp before converting.
    constexpr double Far = 1 << 30;
    x0 = std::max(x0, static_cast<int>(std::floor(std::clamp(a, -Far, Far))) - 1);
    x1 = std::min(x1, static_cast<int>(std::ceil(std::clamp(b, -Far, Far))) + 2);
}

// One premultiplied pixel from a 4 x 4 neighbourhood: each row filtered horizontally (the first
// pass), then the four row sums vertically (the second). rows[j] points at the first of the four
// pixels of row j when they are consecutive (xs is null), or at the row itself (xs names them).
inline uint32_t sample4x4(const uint32_t* const* rows, const int* xs, const int32_t* wu,
                          const int32_t* wv) {
#if defined(__SSE2__)
    const __m128i wu01 = weightPair(wu[0], wu[1]), wu23 = weightPair(wu[2], wu[3]);
    const __m128i round = _mm_set1_epi32(1 << (FirstShift - 1)), zero = _mm_setzero_si128();
    __m128i h[4];
    for (int j = 0; j < 4; ++j) {
        const uint32_t* r = rows[j];
        const __m128i x =
            xs == nullptr ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(r))
                          : _mm_set_epi32(static_cast<int>(r[xs[3]]), static_cast<int>(r[xs[2]]),
                                          static_cast<int>(r[xs[1]]), static_cast<int>(r[xs[0]]));
        // Channels of pixels 0 and 1, and of 2 and 3, side by side in 16-bit lanes.
        const __m128i p01 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(x, _mm_srli_si128(x, 4)), zero);
        const __m128i p23 =
            _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_srli_si128(x, 8), _mm_srli_si128(x, 12)), zero);
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(p01, wu01), _mm_madd_epi16(p23, wu23));
        const __m128i v = _mm_srai_epi32(_mm_add_epi32(sum, round), FirstShift);
        h[j] = _mm_packs_epi32(v, v);
    }
    const __m128i sum =
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(h[0], h[1]), weightPair(wv[0], wv[1])),
                      _mm_madd_epi16(_mm_unpacklo_epi16(h[2], h[3]), weightPair(wv[2], wv[3])));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(finishPixels(sum, sum)));
#else
    int32_t acc[4] = {};
    for (int j = 0; j < 4; ++j) {
        for (int c = 0; c < 4; ++c) {
            int32_t h = 0;
            for (int i = 0; i < 4; ++i)
                h += wu[i] *
                     static_cast<int32_t>((rows[j][xs == nullptr ? i : xs[i]] >> (8 * c)) & 0xFF);
            acc[c] += wv[j] * firstPassValue(h);
        }
    }
    return finishPixel(acc);
#endif
}

// Where each device pixel of a row samples: the whole source pixel at or before its centre, the
// phase within it in 1/256 of a pixel, and whether the centre lies inside the source rectangle.
struct RowSamples {
    std::vector<int32_t> iu, iv, fu, fv, inside;
    void resize(size_t n) {
        for (auto* v : {&iu, &iv, &fu, &fv, &inside})
            if (v->size() < n + 8) v->resize(n + 8);
    }
};

struct AffineSource {
    const uint32_t* base;
    qsizetype stride;
    int clampLeft, clampRight, clampTop, clampBottom;
};

// The 4 x 4 neighbourhood of one sample, through the pixel-at-a-time kernel.
inline uint32_t samplePixel(const AffineSource& s, const PhaseTable& table, int iu, int iv, int fu,
                            int fv) {
    const int32_t* wu = table.w[fu];
    const int32_t* wv = table.w[fv];
    const uint32_t* rows[4];
    if (iu - 1 >= s.clampLeft && iu + 2 <= s.clampRight && iv - 1 >= s.clampTop &&
        iv + 2 <= s.clampBottom) {
        for (int j = 0; j < 4; ++j) rows[j] = s.base + (iv - 1 + j) * s.stride + (iu - 1);
        return sample4x4(rows, nullptr, wu, wv);
    }
    int xs[4];
    for (int k = 0; k < 4; ++k) {
        xs[k] = std::clamp(iu - 1 + k, s.clampLeft, s.clampRight);
        rows[k] = s.base + std::clamp(iv - 1 + k, s.clampTop, s.clampBottom) * s.stride;
    }
    return sample4x4(rows, xs, wu, wv);
}

#if defined(TAVIRO_X86_AVX2)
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

void padSource(const AffineSource& s, uint32_t* buffer) {
    const int width = s.clampRight - s.clampLeft + 5, height = s.clampBottom - s.clampTop + 5;
    for (int y = 0; y < height; ++y) {
        const uint32_t* in =
            s.base + std::clamp(s.clampTop - 2 + y, s.clampTop, s.clampBottom) * s.stride;
        uint32_t* out = buffer + static_cast<size_t>(y) * static_cast<size_t>(width);
        out[0] = out[1] = in[s.clampLeft];
        std::memcpy(out + 2, in + s.clampLeft, static_cast<size_t>(width - 4) * sizeof(uint32_t));
        out[width - 2] = out[width - 1] = in[s.clampRight];
    }
}

// What a padded copy depends on: the source's pixels and the rectangle repeated at its edges.
struct PaddedKey {
    qint64 source = 0;  // QImage::cacheKey
    int clampLeft = 0, clampRight = 0, clampTop = 0, clampBottom = 0;
    bool operator==(const PaddedKey&) const = default;
};

KeptImages<PaddedKey>& keptPadded() {
    static KeptImages<PaddedKey> kept;
    return kept;
}

// The padded copy of the source rectangle: kept from an earlier draw of a lasting source, or made
// now (into holder, and kept, when the source lasts and the copy is small enough; otherwise into
// the thread's own buffer, since fresh pages for every draw cost more than the copy).
PaddedSource paddedSource(const QImage& source, const AffineSource& s, bool lastingSource,
                          QImage& holder) {
    const int width = s.clampRight - s.clampLeft + 5, height = s.clampBottom - s.clampTop + 5;
    const PaddedKey key{source.cacheKey(), s.clampLeft, s.clampRight, s.clampTop, s.clampBottom};
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool keep =
        lastingSource && pixels * 4 <= static_cast<size_t>(KeptImages<PaddedKey>::LargestKept);
    if (!keep) {
        thread_local std::vector<uint32_t> scratch;
        scratch.resize(pixels);
        padSource(s, scratch.data());
        return {scratch.data(), width, s.clampLeft - 2, s.clampTop - 2};
    }
    if (!keptPadded().find(key, holder)) {
        holder = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (holder.isNull()) return {};
        padSource(s, reinterpret_cast<uint32_t*>(holder.bits()));
        keptPadded().keep(key, holder);
    }
    return {reinterpret_cast<const uint32_t*>(holder.constBits()), width, s.clampLeft - 2,
            s.clampTop - 2};
}

// The phase table's weights as 16-bit pairs (weights 0 and 1, weights 2 and 3), each repeated over
// 128 bits: one pixel's half of a register in one load.
struct WidePhases {
    alignas(16) uint32_t pairs[257][2][4];
    explicit WidePhases(const PhaseTable& table) {
        for (int f = 0; f <= 256; ++f)
            for (int k = 0; k < 2; ++k)
                for (uint32_t& lane : pairs[f][k])
                    lane = (static_cast<uint32_t>(table.w[f][2 * k]) & 0xFFFFu) |
                           (static_cast<uint32_t>(table.w[f][2 * k + 1]) << 16);
    }
};

const WidePhases& widePhases() {
    static const WidePhases table(phases());
    return table;
}

// Two pixels, one per 128-bit half, each the very integer sums of sample4x4's SSE2 steps: first
// pass rounded to 6 fraction bits, second pass summed and shifted back to 8 bits (not yet clamped).
// All offsets are in bytes, ready for addressing: at and bt of the top-left pixels of the two
// neighbourhoods in the padded source, the others of the two pixels' phases in the WidePhases.
__attribute__((target("avx2"))) inline __m256i samplePairAvx2(const char* pixels, size_t rowBytes,
                                                              const char* weights, size_t at,
                                                              size_t bt, size_t uA, size_t uB,
                                                              size_t vA, size_t vB) {
#define TAVIRO_HALVES(a, b)                                                          \
    _mm256_inserti128_si256(                                                         \
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a))), \
        _mm_load_si128(reinterpret_cast<const __m128i*>(b)), 1)
    const __m256i wu01 = TAVIRO_HALVES(weights + uA, weights + uB),
                  wu23 = TAVIRO_HALVES(weights + uA + 16, weights + uB + 16);
    // Per 128 bits, four pixels' bytes to the channels of pixels 0 and 1 (and 2 and 3) side by side
    // in 16-bit lanes: blue 0, blue 1, green 0, green 1, ...
    const __m256i pick01 = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,
                                            0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i pick23 =
        _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, 8, -1, 12,
                         -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const __m256i round = _mm256_set1_epi32(1 << (FirstShift - 1));
    const char* rowA = pixels + at;
    const char* rowB = pixels + bt;
    __m256i h[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j, rowA += rowBytes, rowB += rowBytes) {
        const __m256i x = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB)), 1);
        const __m256i sum =
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(x, pick01), wu01),
                             _mm256_madd_epi16(_mm256_shuffle_epi8(x, pick23), wu23));
        h[j] = _mm256_add_epi32(sum, round);
    }
    // Each row's sum shifted down by FirstShift fits 16 bits (at most 255 * 1.13 * 64 in size), so
    // it is bits 8 to 23 of the rounded sum: rows 0 and 1, 2 and 3 side by side in 16-bit lanes,
    // one shifted down and the other up into place.
    static_assert(FirstShift == 8);
    const __m256i h01 =
        _mm256_blend_epi16(_mm256_srli_epi32(h[0], 8), _mm256_slli_epi32(h[1], 8), 0xAA);
    const __m256i h23 =
        _mm256_blend_epi16(_mm256_srli_epi32(h[2], 8), _mm256_slli_epi32(h[3], 8), 0xAA);
    const __m256i sum = _mm256_add_epi32(
        _mm256_madd_epi16(h01, TAVIRO_HALVES(weights + vA, weights + vB)),
        _mm256_madd_epi16(h23, TAVIRO_HALVES(weights + vA + 16, weights + vB + 16)));
#undef TAVIRO_HALVES
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1 << (SecondShift - 1))),
                             SecondShift);
}

// Two registers of four 64-bit lanes to one of their eight low halves, in order.
__attribute__((target("avx2"))) inline __m256i lowHalves(__m256i lo, __m256i hi) {
    return _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(
                                        _mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), 0x88)),
                                    0xD8);
}

// Lanes of x (64-bit) with low <= x < high.
__attribute__((target("avx2"))) inline __m256i within(__m256i x, __m256i low, __m256i high) {
    return _mm256_andnot_si256(_mm256_cmpgt_epi64(low, x), _mm256_cmpgt_epi64(high, x));
}

// round(d * (255 - alpha of s) / 255) for 16-bit channels, exactly as blendRow works it out.
__attribute__((target("avx2"))) inline __m256i under(__m256i dst16, __m256i src16) {
    const __m256i inverse = _mm256_sub_epi16(
        _mm256_set1_epi16(255), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src16, 0xFF), 0xFF));
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(dst16, inverse), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Eight pixels' places in the padded source from their phases (pixel in the high bits, phase in
// the low 8): the byte offset of each neighbourhood and the two weight rows' offsets.
__attribute__((target("avx2"))) inline void storePlaces(__m256i pu, __m256i pv, int stride,
                                                        uint32_t* offset, uint32_t* fu,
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

// Positions of one row in the fixed point of drawAffine: the first pixel's, the step, and the
// source rectangle's edges.
struct FixedRow {
    int64_t u, v, stepU, stepV;
    int64_t left, right, top, bottom;
};

// A whole row, eight device pixels at a time: where each samples (as drawAffine works it out one
// pixel at a time), the samples two by two from the padded source, finished as finishPixels does,
// and the premultiplied blend of blendRow. Only for premultiplied targets.
__attribute__((target("avx2"))) void affineRowAvx2(const PaddedSource& p, const WidePhases& w,
                                                   const FixedRow& r, int n, uint32_t* d) {
    constexpr int FractionBits = 24, PhaseShift = FractionBits - 8;
    constexpr int64_t Half = int64_t{1} << (FractionBits - 1),
                      PhaseRound = int64_t{1} << (PhaseShift - 1);
    // Position to phase, counted from the padded source's pixel (1, 1), which is where the
    // neighbourhood of the pixel at (0, 0) in those units begins. Non-negative for every drawn
    // pixel, so a logical shift does what the arithmetic one does.
    const __m256i toPhaseU = _mm256_set1_epi64x(
        PhaseRound - Half - int64_t{p.originU + 1} * (int64_t{1} << FractionBits));
    const __m256i toPhaseV = _mm256_set1_epi64x(
        PhaseRound - Half - int64_t{p.originV + 1} * (int64_t{1} << FractionBits));
    const __m256i left = _mm256_set1_epi64x(r.left), right = _mm256_set1_epi64x(r.right);
    const __m256i top = _mm256_set1_epi64x(r.top), bottom = _mm256_set1_epi64x(r.bottom);
    const __m256i stepU8 = _mm256_set1_epi64x(8 * r.stepU),
                  stepV8 = _mm256_set1_epi64x(8 * r.stepV);
    __m256i u0 = _mm256_setr_epi64x(r.u, r.u + r.stepU, r.u + 2 * r.stepU, r.u + 3 * r.stepU);
    __m256i v0 = _mm256_setr_epi64x(r.v, r.v + r.stepV, r.v + 2 * r.stepV, r.v + 3 * r.stepV);
    __m256i u1 = _mm256_add_epi64(u0, _mm256_set1_epi64x(4 * r.stepU));
    __m256i v1 = _mm256_add_epi64(v0, _mm256_set1_epi64x(4 * r.stepV));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zero = _mm256_setzero_si256(), full16 = _mm256_set1_epi16(255);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // Byte offsets of each pixel's neighbourhood and phases, read back one by one for addressing.
    static_assert(sizeof(WidePhases::pairs[0]) == 32);
    alignas(32) uint32_t offset[8], fu[8], fv[8];
    const auto* pixels = reinterpret_cast<const char*>(p.base);
    const auto* weights = reinterpret_cast<const char*>(w.pairs);
    const size_t rowBytes = static_cast<size_t>(p.stride) * 4;
    for (int i = 0; i < n; i += 8) {
        __m256i inside =
            lowHalves(_mm256_and_si256(within(u0, left, right), within(v0, top, bottom)),
                      _mm256_and_si256(within(u1, left, right), within(v1, top, bottom)));
        const bool partial = n - i < 8;
        if (partial)
            inside = _mm256_and_si256(inside, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane));
        if (!_mm256_testz_si256(inside, inside)) {
            // Pixels not drawn sample the padded source's corner, a place as good as any.
            const __m256i pu = _mm256_and_si256(
                inside, lowHalves(_mm256_srli_epi64(_mm256_add_epi64(u0, toPhaseU), PhaseShift),
                                  _mm256_srli_epi64(_mm256_add_epi64(u1, toPhaseU), PhaseShift)));
            const __m256i pv = _mm256_and_si256(
                inside, lowHalves(_mm256_srli_epi64(_mm256_add_epi64(v0, toPhaseV), PhaseShift),
                                  _mm256_srli_epi64(_mm256_add_epi64(v1, toPhaseV), PhaseShift)));
            storePlaces(pu, pv, p.stride, offset, fu, fv);
            __m256i sums[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                sums[k] =
                    samplePairAvx2(pixels, rowBytes, weights, offset[2 * k], offset[2 * k + 1],
                                   fu[2 * k], fu[2 * k + 1], fv[2 * k], fv[2 * k + 1]);
            // finishPixels on all eight: halves hold pixels 0, 2, 4, 6 and 1, 3, 5, 7.
            __m256i lo = _mm256_packs_epi32(sums[0], sums[1]),
                    hi = _mm256_packs_epi32(sums[2], sums[3]);
            lo = _mm256_min_epi16(_mm256_max_epi16(lo, zero), full16);
            hi = _mm256_min_epi16(_mm256_max_epi16(hi, zero), full16);
            lo = _mm256_min_epi16(lo,
                                  _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, 0xFF), 0xFF));
            hi = _mm256_min_epi16(hi,
                                  _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, 0xFF), 0xFF));
            const __m256i s = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order);
            // d := s + round(d * (255 - alpha of s) / 255), as blendRow does.
            const __m256i dv =
                partial ? _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), inside)
                        : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            // Over nothing (a fresh surface, the usual case) the blend is a copy.
            const __m256i blended =
                _mm256_testz_si256(dv, dv)
                    ? s
                    : _mm256_add_epi8(s, _mm256_packus_epi16(under(_mm256_unpacklo_epi8(dv, zero),
                                                                   _mm256_unpacklo_epi8(s, zero)),
                                                             under(_mm256_unpackhi_epi8(dv, zero),
                                                                   _mm256_unpackhi_epi8(s, zero))));
            if (partial)
                _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), inside, blended);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                                    _mm256_blendv_epi8(dv, blended, inside));
        }
        u0 = _mm256_add_epi64(u0, stepU8);
        u1 = _mm256_add_epi64(u1, stepU8);
        v0 = _mm256_add_epi64(v0, stepV8);
        v1 = _mm256_add_epi64(v1, stepV8);
    }
}

// The same row with AVX-512 (byte and word instructions, and the dot-product adds of VNNI), where
// the processor has them: four samples a register, each multiply's sum added in the same
// instruction, and masks in place of blends. The integers are those of affineRowAvx2 to the bit:
// each dot-product add is the multiply-add and the add the AVX2 kernel does in two steps.
bool hasAvx512() {
    static const bool present =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni");
    return present;
}

#define TAVIRO_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vnni")))
// GCC 12's AVX-512 headers fill the lanes an intrinsic leaves alone from an "undefined" register,
// which its own warning then reports as read uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Four 128-bit pieces, one a lane.
TAVIRO_AVX512 inline __m512i fourLanes(const char* a, const char* b, const char* c, const char* d) {
    const __m256i ab = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
    const __m256i cd = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(ab), cd, 1);
}

// Four samples, one a lane, as samplePairAvx2 works out two: the second pass's sums shifted back
// to 8 bits, not yet clamped. at, fu and fv hold the byte offsets of the four samples.
TAVIRO_AVX512 inline __m512i sampleFourAvx512(const char* pixels, size_t rowBytes,
                                              const char* weights, const uint32_t* at,
                                              const uint32_t* fu, const uint32_t* fv) {
    const __m512i pick01 = _mm512_broadcast_i32x4(
        _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1));
    const __m512i pick23 = _mm512_broadcast_i32x4(
        _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1));
    // The last lane of an entry's weights 0 and 1 lies just before the first of its weights 2 and
    // 3: one load a sample brings both pairs, spread over the lanes below.
    const __m512i wu = fourLanes(weights + fu[0] + 12, weights + fu[1] + 12, weights + fu[2] + 12,
                                 weights + fu[3] + 12);
    const __m512i wu01 = _mm512_shuffle_epi32(wu, _MM_PERM_AAAA),
                  wu23 = _mm512_shuffle_epi32(wu, _MM_PERM_BBBB);
    const __m512i round = _mm512_set1_epi32(1 << (FirstShift - 1));
    const char* row[4] = {pixels + at[0], pixels + at[1], pixels + at[2], pixels + at[3]};
    __m512i h[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const size_t down = j * rowBytes;
        const __m512i x = fourLanes(row[0] + down, row[1] + down, row[2] + down, row[3] + down);
        h[j] = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(round, _mm512_shuffle_epi8(x, pick01), wu01),
                                   _mm512_shuffle_epi8(x, pick23), wu23);
    }
    // Rows 0 and 1, 2 and 3 side by side in 16-bit lanes, as samplePairAvx2 puts them.
    static_assert(FirstShift == 8);
    constexpr __mmask32 odd = 0xAAAAAAAAu;
    const __m512i h01 =
        _mm512_mask_blend_epi16(odd, _mm512_srli_epi32(h[0], 8), _mm512_slli_epi32(h[1], 8));
    const __m512i h23 =
        _mm512_mask_blend_epi16(odd, _mm512_srli_epi32(h[2], 8), _mm512_slli_epi32(h[3], 8));
    const __m512i wv = fourLanes(weights + fv[0] + 12, weights + fv[1] + 12, weights + fv[2] + 12,
                                 weights + fv[3] + 12);
    const __m512i wv01 = _mm512_shuffle_epi32(wv, _MM_PERM_AAAA),
                  wv23 = _mm512_shuffle_epi32(wv, _MM_PERM_BBBB);
    const __m512i sum = _mm512_dpwssd_epi32(
        _mm512_dpwssd_epi32(_mm512_set1_epi32(1 << (SecondShift - 1)), h01, wv01), h23, wv23);
    return _mm512_srai_epi32(sum, SecondShift);
}

// affineRowAvx2 with AVX-512: the same positions, samples and blend, eight pixels at a time.
TAVIRO_AVX512 void affineRowAvx512(const PaddedSource& p, const WidePhases& w, const FixedRow& r,
                                   int n, uint32_t* d) {
    constexpr int FractionBits = 24, PhaseShift = FractionBits - 8;
    constexpr int64_t Half = int64_t{1} << (FractionBits - 1),
                      PhaseRound = int64_t{1} << (PhaseShift - 1);
    const __m512i toPhaseU = _mm512_set1_epi64(
        PhaseRound - Half - int64_t{p.originU + 1} * (int64_t{1} << FractionBits));
    const __m512i toPhaseV = _mm512_set1_epi64(
        PhaseRound - Half - int64_t{p.originV + 1} * (int64_t{1} << FractionBits));
    const __m512i left = _mm512_set1_epi64(r.left), right = _mm512_set1_epi64(r.right);
    const __m512i top = _mm512_set1_epi64(r.top), bottom = _mm512_set1_epi64(r.bottom);
    const __m512i stepU8 = _mm512_set1_epi64(8 * r.stepU), stepV8 = _mm512_set1_epi64(8 * r.stepV);
    __m512i u = _mm512_setr_epi64(r.u, r.u + r.stepU, r.u + 2 * r.stepU, r.u + 3 * r.stepU,
                                  r.u + 4 * r.stepU, r.u + 5 * r.stepU, r.u + 6 * r.stepU,
                                  r.u + 7 * r.stepU);
    __m512i v = _mm512_setr_epi64(r.v, r.v + r.stepV, r.v + 2 * r.stepV, r.v + 3 * r.stepV,
                                  r.v + 4 * r.stepV, r.v + 5 * r.stepV, r.v + 6 * r.stepV,
                                  r.v + 7 * r.stepV);
    const __m512i zero = _mm512_setzero_si512(), full16 = _mm512_set1_epi16(255);
    // Lane k holds pixels k and k + 4: dword 0 of each lane, then dword 1.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 0, 0, 0, 0, 0, 0, 0, 0);
    alignas(32) uint32_t offset[8], fu[8], fv[8];
    const auto* pixels = reinterpret_cast<const char*>(p.base);
    const auto* weights = reinterpret_cast<const char*>(w.pairs);
    const size_t rowBytes = static_cast<size_t>(p.stride) * 4;
    for (int i = 0; i < n; i += 8) {
        __mmask8 inside = _mm512_cmpge_epi64_mask(u, left) & _mm512_cmplt_epi64_mask(u, right) &
                          _mm512_cmpge_epi64_mask(v, top) & _mm512_cmplt_epi64_mask(v, bottom);
        if (n - i < 8) inside &= static_cast<__mmask8>((1u << (n - i)) - 1);
        if (inside != 0) {
            // Pixels not drawn sample the padded source's corner, as in affineRowAvx2.
            const __m256i pu =
                _mm256_maskz_mov_epi32(inside, _mm512_cvtepi64_epi32(_mm512_srli_epi64(
                                                   _mm512_add_epi64(u, toPhaseU), PhaseShift)));
            const __m256i pv =
                _mm256_maskz_mov_epi32(inside, _mm512_cvtepi64_epi32(_mm512_srli_epi64(
                                                   _mm512_add_epi64(v, toPhaseV), PhaseShift)));
            storePlaces(pu, pv, p.stride, offset, fu, fv);
            const __m512i first = sampleFourAvx512(pixels, rowBytes, weights, offset, fu, fv);
            const __m512i second =
                sampleFourAvx512(pixels, rowBytes, weights, offset + 4, fu + 4, fv + 4);
            // finishPixels on all eight.
            __m512i x = _mm512_packs_epi32(first, second);
            x = _mm512_min_epi16(_mm512_max_epi16(x, zero), full16);
            x = _mm512_min_epi16(x, _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(x, 0xFF), 0xFF));
            const __m256i s =
                _mm512_castsi512_si256(_mm512_permutexvar_epi32(order, _mm512_packus_epi16(x, x)));
            // d := s + round(d * (255 - alpha of s) / 255), as blendRow does; over nothing, a copy.
            const __m256i dv = _mm256_maskz_loadu_epi32(inside, d + i);
            const __m256i zero8 = _mm256_setzero_si256();
            const __m256i blended =
                _mm256_testz_si256(dv, dv)
                    ? s
                    : _mm256_add_epi8(s,
                                      _mm256_packus_epi16(under(_mm256_unpacklo_epi8(dv, zero8),
                                                                _mm256_unpacklo_epi8(s, zero8)),
                                                          under(_mm256_unpackhi_epi8(dv, zero8),
                                                                _mm256_unpackhi_epi8(s, zero8))));
            _mm256_mask_storeu_epi32(d + i, inside, blended);
        }
        u = _mm512_add_epi64(u, stepU8);
        v = _mm512_add_epi64(v, stepV8);
    }
}
#pragma GCC diagnostic pop
#undef TAVIRO_AVX512
#endif

// Rows of a large draw run in bands: the calling thread and helpers from the thread pool each take
// the next band not yet taken until none is left, so a helper the machine is slow to wake costs
// little. Each band writes its own rows and reads only what the caller prepared, so the pixels are
// those of one pass. Below BandedPixels covered device pixels a draw stays on the calling thread,
// where waking another costs more than it saves (measured with imagecontrol_bench).
constexpr double BandedPixels = 30000;
constexpr int BandsPerThread = 4;

int processors() {
    static const int count = QThread::idealThreadCount();
    return count;
}

template <typename Rows>
void inBands(int top, int bottom, double coveredPixels, const Rows& rows) {
    const int helpers = std::min(processors(), 8) - 1;
    const int bands = std::min((bottom - top) / 4, (helpers + 1) * BandsPerThread);
    if (coveredPixels < BandedPixels || helpers < 1 || bands < 2) {
        rows(top, bottom);
        return;
    }
    // What the helpers share with the caller outlives the call for any helper still returning
    // from its last release when the caller wakes.
    struct Shared {
        std::atomic<int> next{0};
        QSemaphore done;
    };
    const auto shared = std::make_shared<Shared>();
    auto work = [&rows, top, bottom, bands, &next = shared->next] {
        for (int band = next++; band < bands; band = next++)
            rows(top + static_cast<int>(int64_t{bottom - top} * band / bands),
                 top + static_cast<int>(int64_t{bottom - top} * (band + 1) / bands));
    };
    class Helper : public QRunnable {
    public:
        Helper(const decltype(work)& work, std::shared_ptr<Shared> shared)
            : work_(work), shared_(std::move(shared)) {}
        void run() override {
            work_();
            shared_->done.release();
        }

    private:
        const decltype(work)& work_;
        std::shared_ptr<Shared> shared_;
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    std::vector<Helper*> started;
    for (int h = 0; h < helpers; ++h) {
        auto* helper = new Helper(work, shared);  // the pool deletes it once run
        pool->start(helper);
        started.push_back(helper);
    }
    work();
    // A helper the pool has not begun (its threads busy elsewhere) has nothing left to do.
    int waiting = helpers;
    for (Helper* helper : started)
        if (pool->tryTake(helper)) {
            delete helper;
            --waiting;
        }
    shared->done.acquire(waiting);
}

std::atomic<RowKernel> rowKernelLimit{RowKernel::Avx512};

RowKernel rowKernel() { return std::min(availableRowKernel(), rowKernelLimit.load()); }

}  // namespace

RowKernel availableRowKernel() {
#if defined(TAVIRO_X86_AVX2)
    if (hasAvx512()) return RowKernel::Avx512;
    if (hasAvx2()) return RowKernel::Avx2;
#endif
    return RowKernel::Plain;
}

void limitRowKernel(RowKernel widest) { rowKernelLimit = widest; }

namespace {

// Any other affine transform: a 4 x 4 neighbourhood per device pixel. Source positions step along
// each row in fixed point (24 fraction bits), rounded to 1/256 of a pixel for the weights.
void drawAffine(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                const QRect& area, bool lastingSource) {
    const PhaseTable& table = phases();
    const AffineSource s{reinterpret_cast<const uint32_t*>(source.constBits()),
                         source.bytesPerLine() / 4,
                         static_cast<int>(std::floor(src.left())),
                         static_cast<int>(std::ceil(src.right())) - 1,
                         static_cast<int>(std::floor(src.top())),
                         static_cast<int>(std::ceil(src.bottom())) - 1};
    const QImage::Format format = dst.format();
    // Bands write rows of their own: the one detach and the row addresses come first.
    uchar* const bits = dst.bits();
    const qsizetype bytesPerLine = dst.bytesPerLine();

    constexpr int FractionBits = 24;
    constexpr double One = double(int64_t{1} << FractionBits);
    auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * One)); };
    const int64_t stepU = fixed(inv.m11()), stepV = fixed(inv.m12());
    const int64_t left = fixed(src.left()), right = fixed(src.right()), top = fixed(src.top()),
                  bottom = fixed(src.bottom());
    constexpr int64_t Half = int64_t{1} << (FractionBits - 1);
    constexpr int PhaseShift = FractionBits - 8;
    constexpr int64_t PhaseRound = int64_t{1} << (PhaseShift - 1);
#if defined(TAVIRO_X86_AVX2)
    // The padded copy's offsets are 32-bit: far larger pictures take the plain path.
    constexpr int64_t WidePixels = int64_t{1} << 28;
    const RowKernel widest = rowKernel();
    const bool wideKernel =
        widest != RowKernel::Plain && format == QImage::Format_ARGB32_Premultiplied &&
        int64_t{s.clampRight - s.clampLeft + 5} * (s.clampBottom - s.clampTop + 5) < WidePixels;
    QImage padded;  // held until every band is done
    const PaddedSource p =
        wideKernel ? paddedSource(source, s, lastingSource, padded) : PaddedSource{};
    const bool wide = p.base != nullptr;  // no memory for the copy: the plain path
    const WidePhases* w = wide ? &widePhases() : nullptr;
#endif

    auto rows = [&](int firstRow, int endRow) {
        thread_local RowSamples at;
        for (int y = firstRow; y < endRow; ++y) {
            const double cy = y + 0.5;
            const double ku = inv.m21() * cy + inv.dx(), kv = inv.m22() * cy + inv.dy();
            int x0 = area.left(), x1 = area.right() + 1;
            narrowSpan(inv.m11(), ku, src.left(), src.right(), x0, x1);
            narrowSpan(inv.m12(), kv, src.top(), src.bottom(), x0, x1);
            if (x0 >= x1) continue;
            auto* d = reinterpret_cast<uint32_t*>(bits + y * bytesPerLine) + x0;
            const int n = x1 - x0;
            int64_t u = fixed(inv.m11() * (x0 + 0.5) + ku), v = fixed(inv.m12() * (x0 + 0.5) + kv);
#if defined(TAVIRO_X86_AVX2)
            if (wide) {
                const FixedRow row{u, v, stepU, stepV, left, right, top, bottom};
                if (widest == RowKernel::Avx512)
                    affineRowAvx512(p, *w, row, n, d);
                else
                    affineRowAvx2(p, *w, row, n, d);
                continue;
            }
#endif
            at.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i, u += stepU, v += stepV) {
                // Position of the pixel centre in 1/256 pixels: whole part and phase.
                const int64_t pu = (u - Half + PhaseRound) >> PhaseShift,
                              pv = (v - Half + PhaseRound) >> PhaseShift;
                const bool inside = u >= left && u < right && v >= top && v < bottom;
                at.inside[i] = inside ? -1 : 0;
                // Outside pixels are never drawn; their neighbourhood is any valid one.
                at.iu[i] = inside ? static_cast<int32_t>(pu >> 8) : s.clampLeft;
                at.iv[i] = inside ? static_cast<int32_t>(pv >> 8) : s.clampTop;
                at.fu[i] = static_cast<int32_t>(pu & 255);
                at.fv[i] = static_cast<int32_t>(pv & 255);
            }
            for (int i = 0; i < n; ++i) {
                if (at.inside[i] == 0) continue;
                const uint32_t px = samplePixel(s, table, at.iu[i], at.iv[i], at.fu[i], at.fv[i]);
                if (px != 0) d[i] = blendPixel(d[i], px, format);
            }
        }
    };
    // What the draw covers: the source rectangle's area times the transform's magnification.
    const double covered = src.width() * src.height() / std::fabs(inv.determinant());
    inBands(area.top(), area.bottom() + 1, covered, rows);
}

}  // namespace

void premultiplyRow(const uint32_t* in, uint32_t* out, int count) {
    int i = 0;
#if defined(__SSE2__)
    // 16-bit lanes: c * a + 128 is at most 65153, and adding its high byte stays below 65536.
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    if (hasAvx2()) i = premultiplyAvx2(in, out, count, false, 0);
    auto multiply = [&](__m128i c) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, a), bias);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, t), _mm_and_si128(alphaLanes, c));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(multiply(_mm_unpacklo_epi8(x, zero)),
                                          multiply(_mm_unpackhi_epi8(x, zero))));
    }
#endif
    for (; i < count; ++i) out[i] = gdip::premultiplied(in[i]);
}

void premultiplyKeyedRow(const uint32_t* in, uint32_t* out, int count, uint32_t key) {
    key &= 0x00FFFFFFu;
    int i = 0;
#if defined(__SSE2__)
    if (hasAvx2()) i = premultiplyAvx2(in, out, count, true, key);
#endif
    premultiplyRow(in + i, out + i, count - i);
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF),
                  wanted = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(x, colour), wanted);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_andnot_si128(keyed, p));
    }
#endif
    for (; i < count; ++i)
        if ((in[i] & 0x00FFFFFFu) == key) out[i] = 0;
}

namespace {

// A quarter turn, or no turn, worked out in floating point (-180 degrees, 1e-9 degrees, a product
// of transforms) leaves rounding residues where the matrix should hold zeros, and the rotated
// path would divide by them. An entry that moves no point of the source by 1/65536 of a device
// pixel is such a residue: it becomes the zero it stands for, the shift loses the residue's
// trace (rounded to 1/65536 of a pixel), and the picture is drawn as the axis-aligned case.
QTransform withoutResidues(const QTransform& t, const QRectF& src) {
    const double reach = std::max({std::fabs(src.left()), std::fabs(src.right()),
                                   std::fabs(src.top()), std::fabs(src.bottom()), 1.0});
    constexpr double Residue = 1.0 / 65536;
    const auto clean = [reach](double e) { return std::fabs(e) * reach < Residue ? 0.0 : e; };
    const double m11 = clean(t.m11()), m12 = clean(t.m12()), m21 = clean(t.m21()),
                 m22 = clean(t.m22());
    if (m11 == t.m11() && m12 == t.m12() && m21 == t.m21() && m22 == t.m22()) return t;
    const auto shift = [](double d) { return std::nearbyint(d * 65536.0) / 65536.0; };
    return QTransform(m11, m12, m21, m22, shift(t.dx()), shift(t.dy()));
}

}  // namespace

bool drawBicubic(QImage& dst, const QImage& source, const QRectF& src,
                 const QTransform& anyToDevice, bool lastingSource) {
    if (dst.isNull() || source.isNull() || src.isEmpty() || !anyToDevice.isAffine()) return true;
    // Non-finite or absurd matrices draw nothing; the device area is cut to the destination while
    // still in floating point, so no huge extent is ever converted to an integer.
    for (double e : {anyToDevice.m11(), anyToDevice.m12(), anyToDevice.m21(), anyToDevice.m22(),
                     anyToDevice.dx(), anyToDevice.dy()})
        if (!std::isfinite(e)) return true;
    const QTransform toDevice = withoutResidues(anyToDevice, src);
    bool invertible = false;
    const QTransform inv = toDevice.inverted(&invertible);
    if (!invertible) return true;
    const QRectF reach = toDevice.mapRect(src).intersected(QRectF(dst.rect()));
    if (reach.isEmpty() || !std::isfinite(reach.width()) || !std::isfinite(reach.height()))
        return true;
    const QRect area = reach.toAlignedRect().intersected(dst.rect());
    if (area.isEmpty()) return true;
    const auto withinBudget = [](double taps) { return taps <= double(MaxResampleTaps); };
    if (toDevice.m12() == 0.0 && toDevice.m21() == 0.0) {
        if (!withinBudget(separableTaps(src, inv, area))) return false;
        drawSeparable(dst, source, src, inv, area);
        return true;
    }
    // Sixteen taps a device pixel: the 4 x 4 neighbourhood.
    double taps = 16.0 * area.width() * area.height();
    // Shrinking under rotation: reduce along the source axes first (separable, widened filter),
    // so that the 4 x 4 pass below never skips source pixels.
    const double fx = std::hypot(toDevice.m11(), toDevice.m12()),
                 fy = std::hypot(toDevice.m21(), toDevice.m22());
    if (fx < 1.0 || fy < 1.0) {
        const double sx = std::min(1.0, fx), sy = std::min(1.0, fy);
        const QTransform reduce =
            QTransform::fromTranslate(-src.left(), -src.top()) * QTransform::fromScale(sx, sy);
        const QRectF reducedRect(0.0, 0.0, src.width() * sx, src.height() * sy);
        const QSize reducedSize = reducedRect.toAlignedRect().size();
        taps += separableTaps(src, reduce.inverted(), QRect(QPoint(0, 0), reducedSize));
        if (!withinBudget(taps) || !SurfaceWithinBudget(reducedSize.width(), reducedSize.height()))
            return false;
        QImage reduced(reducedSize, QImage::Format_ARGB32_Premultiplied);
        if (reduced.isNull()) return false;
        reduced.fill(0);
        drawSeparable(reduced, source, src, reduce.inverted(), reduced.rect());
        const QTransform toDeviceReduced = reduce.inverted() * toDevice;
        drawAffine(dst, reduced, reducedRect, toDeviceReduced.inverted(), area, false);
        return true;
    }
    if (!withinBudget(taps)) return false;
    drawAffine(dst, source, src, inv, area, lastingSource);
    return true;
}

}  // namespace alphaimage::gdip::detail

#include "resample/affine.h"

#include "pixels/budget.h"
#include "pixels/cpu_features.h"
#include "pixels/kept_images.h"
#include "pixels/pixel_math.h"
#include "resample/affine_rows.h"
#include "resample/bands.h"
#include "resample/finish_pixels.h"
#include "resample/row_kernel.h"
#include "resample/weights.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace alphaimage::resample {

WidePhases::WidePhases(const PhaseTable& table) {
    for (int f = 0; f <= 256; ++f)
        for (int k = 0; k < 2; ++k)
            for (uint32_t& lane : pairs[f][k])
                lane = (static_cast<uint32_t>(table.w[f][2 * k]) & 0xFFFFu) |
                       (static_cast<uint32_t>(table.w[f][2 * k + 1]) << 16);
}

namespace {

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

// sample4x4 below a channel at a time, on any processor.
inline uint32_t sample4x4Plain(const uint32_t* const* rows, const int* xs, const int32_t* wu,
                               const int32_t* wv) {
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
}

// One premultiplied pixel from a 4 x 4 neighbourhood: each row filtered horizontally (the first
// pass), then the four row sums vertically (the second). rows[j] points at the first of the four
// pixels of row j when they are consecutive (xs is null), or at the row itself (xs names them).
inline uint32_t sample4x4(const uint32_t* const* rows, const int* xs, const int32_t* wu,
                          const int32_t* wv, [[maybe_unused]] bool sse2) {
#if defined(__SSE2__)
    if (!sse2) return sample4x4Plain(rows, xs, wu, wv);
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
    return sample4x4Plain(rows, xs, wu, wv);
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
                            int fv, bool sse2) {
    const int32_t* wu = table.w[fu];
    const int32_t* wv = table.w[fv];
    const uint32_t* rows[4];
    if (iu - 1 >= s.clampLeft && iu + 2 <= s.clampRight && iv - 1 >= s.clampTop &&
        iv + 2 <= s.clampBottom) {
        for (int j = 0; j < 4; ++j) rows[j] = s.base + (iv - 1 + j) * s.stride + (iu - 1);
        return sample4x4(rows, nullptr, wu, wv, sse2);
    }
    int xs[4];
    for (int k = 0; k < 4; ++k) {
        xs[k] = std::clamp(iu - 1 + k, s.clampLeft, s.clampRight);
        rows[k] = s.base + std::clamp(iv - 1 + k, s.clampTop, s.clampBottom) * s.stride;
    }
    return sample4x4(rows, xs, wu, wv, sse2);
}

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

pixels::KeptImages<PaddedKey>& keptPadded() {
    static pixels::KeptImages<PaddedKey> kept;
    return kept;
}

// The padded copy of the source rectangle: kept from an earlier draw of a lasting source, or made
// now (into holder, and kept, when the source lasts and the copy is small enough; otherwise into
// the thread's own buffer, since fresh pages for every draw cost more than the copy).
PaddedSource paddedSource(const QImage& source, const AffineSource& s, bool lastingSource,
                          QImage& holder) {
    const int width = s.clampRight - s.clampLeft + 5, height = s.clampBottom - s.clampTop + 5;
    const PaddedKey key{source.cacheKey(), s.clampLeft, s.clampRight, s.clampTop, s.clampBottom};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool keep = lastingSource &&
                      count * 4 <= static_cast<size_t>(pixels::KeptImages<PaddedKey>::LargestKept);
    // A large copy lives only as long as the draw; the thread keeps a small one's memory.
    if (!keep && count * 4 > static_cast<size_t>(pixels::KeptImages<PaddedKey>::LargestKept)) {
        holder = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (holder.isNull()) return {};
        padSource(s, reinterpret_cast<uint32_t*>(holder.bits()));
        return {reinterpret_cast<const uint32_t*>(holder.constBits()), width, s.clampLeft - 2,
                s.clampTop - 2};
    }
    if (!keep) {
        thread_local std::vector<uint32_t> scratch;
        scratch.resize(count);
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

const WidePhases& widePhases() {
    static const WidePhases table(phases());
    return table;
}

// One row through the pixel-at-a-time kernel: where each pixel samples, then each sample that
// lies inside blended in.
void plainRow(const AffineSource& s, const PhaseTable& table, QImage::Format format,
              const FixedRow& r, int n, uint32_t* d) {
    thread_local RowSamples at;
    int64_t u = r.u, v = r.v;
    at.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i, u += r.stepU, v += r.stepV) {
        // Position of the pixel centre in 1/256 pixels: whole part and phase.
        const int64_t pu = (u - Half + PhaseRound) >> PhaseShift,
                      pv = (v - Half + PhaseRound) >> PhaseShift;
        const bool inside = u >= r.left && u < r.right && v >= r.top && v < r.bottom;
        at.inside[i] = inside ? -1 : 0;
        // Outside pixels are never drawn; their neighbourhood is any valid one.
        at.iu[i] = inside ? static_cast<int32_t>(pu >> 8) : s.clampLeft;
        at.iv[i] = inside ? static_cast<int32_t>(pv >> 8) : s.clampTop;
        at.fu[i] = static_cast<int32_t>(pu & 255);
        at.fv[i] = static_cast<int32_t>(pv & 255);
    }
    const bool sse2 = pixels::hasSse2();
    for (int i = 0; i < n; ++i) {
        if (at.inside[i] == 0) continue;
        const uint32_t px = samplePixel(s, table, at.iu[i], at.iv[i], at.fu[i], at.fv[i], sse2);
        if (px != 0) d[i] = pixels::blendPixel(d[i], px, format);
    }
}

}  // namespace

// Any other affine transform: a 4 x 4 neighbourhood per device pixel. Source positions step along
// each row in fixed point (24 fraction bits), rounded to 1/256 of a pixel for the weights.
void drawAffine(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                const QRect& area, bool lastingSource, bool clear) {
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

    constexpr double One = double(int64_t{1} << FractionBits);
    auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * One)); };
    const int64_t stepU = fixed(inv.m11()), stepV = fixed(inv.m12());
    const int64_t left = fixed(src.left()), right = fixed(src.right()), top = fixed(src.top()),
                  bottom = fixed(src.bottom());
#if defined(ALPHAIMAGE_X86_KERNELS)
    // The padded copy is one more copy of the source rectangle: it is made where it is small, or
    // about the rectangle's size and within the surface limit; a picture made long and thin, whose
    // repeated edges would multiply it, takes the plain path, which reads the very same pixels.
    constexpr int64_t SmallPadded = int64_t{1} << 16;
    const int64_t rectangle =
        int64_t{s.clampRight - s.clampLeft + 1} * (s.clampBottom - s.clampTop + 1);
    const int64_t paddedPixels =
        int64_t{s.clampRight - s.clampLeft + 5} * (s.clampBottom - s.clampTop + 5);
    const RowKernel widest = chosenRowKernel();
    const bool wideKernel = widest != RowKernel::Plain &&
                            format == QImage::Format_ARGB32_Premultiplied &&
                            paddedPixels <= pixels::MaxPicturePixels &&
                            (paddedPixels <= SmallPadded || paddedPixels * 4 <= rectangle * 5);
    QImage padded;  // held until every band is done
    const PaddedSource p =
        wideKernel ? paddedSource(source, s, lastingSource, padded) : PaddedSource{};
    const bool wide = p.base != nullptr;  // no memory for the copy: the plain path
    const WidePhases* w = wide ? &widePhases() : nullptr;
#endif

    const size_t rowBytes = static_cast<size_t>(dst.width()) * 4;
    auto rows = [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            // Cleared here, just before the row is drawn: one trip through memory for both.
            if (clear) std::memset(bits + y * bytesPerLine, 0, rowBytes);
            if (y < area.top() || y > area.bottom()) continue;
            const double cy = y + 0.5;
            const double ku = inv.m21() * cy + inv.dx(), kv = inv.m22() * cy + inv.dy();
            int x0 = area.left(), x1 = area.right() + 1;
            narrowSpan(inv.m11(), ku, src.left(), src.right(), x0, x1);
            narrowSpan(inv.m12(), kv, src.top(), src.bottom(), x0, x1);
            if (x0 >= x1) continue;
            auto* d = reinterpret_cast<uint32_t*>(bits + y * bytesPerLine) + x0;
            const int n = x1 - x0;
            int64_t u = fixed(inv.m11() * (x0 + 0.5) + ku), v = fixed(inv.m12() * (x0 + 0.5) + kv);
#if defined(ALPHAIMAGE_X86_KERNELS)
            if (wide) {
                const FixedRow row{u, v, stepU, stepV, left, right, top, bottom};
                if (widest == RowKernel::Avx512)
                    affineRowAvx512(p, *w, row, n, d);
                else
                    affineRowAvx2(p, *w, row, n, d);
                continue;
            }
#endif
            plainRow(s, table, format, FixedRow{u, v, stepU, stepV, left, right, top, bottom}, n,
                     d);
        }
    };
    // What the draw covers: the source rectangle's area times the transform's magnification.
    const double covered = src.width() * src.height() / std::fabs(inv.determinant());
    const FinishedRows::Take* finished = FinishedRows::forDestination(bits);
    if (clear)
        inBands(0, dst.height(), covered, rows, finished);
    else
        inBands(area.top(), area.bottom() + 1, covered, rows, finished);
}

}  // namespace alphaimage::resample

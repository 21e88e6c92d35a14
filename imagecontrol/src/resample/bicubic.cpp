#include "resample/bicubic.h"

#include "pixels/budget.h"
#include "resample/affine.h"
#include "resample/separable.h"

#include <algorithm>
#include <cmath>

namespace alphaimage::resample {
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

// drawBicubic; cleared tells whether the pass that drew made dst transparent where it did not draw.
bool drawClearing(QImage& dst, const QImage& source, const QRectF& src,
                  const QTransform& anyToDevice, bool lastingSource, bool clear, bool& cleared) {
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
    const auto withinBudget = [](double taps) { return taps <= double(pixels::MaxResampleTaps); };
    if (toDevice.m12() == 0.0 && toDevice.m21() == 0.0) {
        if (!withinBudget(separableTaps(src, inv, area))) return false;
        drawSeparable(dst, source, src, inv, area, clear);
        cleared = clear;
        return true;
    }
    // Sixteen taps a device pixel: the 4 x 4 neighbourhood.
    double taps = 16.0 * area.width() * area.height();
    // Shrinking under rotation: reduce along the source axes first (separable, widened filter),
    // so that the 4 x 4 pass below never skips source pixels. A turn at one device pixel per
    // pixel is no shrink, though the length of its rows in floating point may fall a rounding
    // below 1 (30.1 degrees): within OneToOne of 1 a scale counts as 1.
    constexpr double OneToOne = 1e-9;
    const double fx = std::hypot(toDevice.m11(), toDevice.m12()),
                 fy = std::hypot(toDevice.m21(), toDevice.m22());
    if (fx < 1.0 - OneToOne || fy < 1.0 - OneToOne) {
        const double sx = fx < 1.0 - OneToOne ? fx : 1.0, sy = fy < 1.0 - OneToOne ? fy : 1.0;
        const QTransform reduce =
            QTransform::fromTranslate(-src.left(), -src.top()) * QTransform::fromScale(sx, sy);
        const QRectF reducedRect(0.0, 0.0, src.width() * sx, src.height() * sy);
        const QSize reducedSize = reducedRect.toAlignedRect().size();
        taps += separableTaps(src, reduce.inverted(), QRect(QPoint(0, 0), reducedSize));
        if (!withinBudget(taps) ||
            !pixels::SurfaceWithinBudget(reducedSize.width(), reducedSize.height()))
            return false;
        QImage reduced(reducedSize, QImage::Format_ARGB32_Premultiplied);
        if (reduced.isNull()) return false;
        drawSeparable(reduced, source, src, reduce.inverted(), reduced.rect(), true);
        const QTransform toDeviceReduced = reduce.inverted() * toDevice;
        drawAffine(dst, reduced, reducedRect, toDeviceReduced.inverted(), area, false, clear);
        cleared = clear;
        return true;
    }
    if (!withinBudget(taps)) return false;
    drawAffine(dst, source, src, inv, area, lastingSource, clear);
    cleared = clear;
    return true;
}

}  // namespace

bool drawBicubic(QImage& dst, const QImage& source, const QRectF& src, const QTransform& toDevice,
                 bool lastingSource, bool clear) {
    bool cleared = false;
    const bool drawn = drawClearing(dst, source, src, toDevice, lastingSource, clear, cleared);
    // Nothing was drawn where no pass cleared.
    if (clear && !cleared) dst.fill(0);
    return drawn;
}

}  // namespace alphaimage::resample

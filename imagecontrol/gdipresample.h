#pragma once

// Our own high-quality bicubic resampler (interpolation mode 7) for affine draws. Internal to the
// graphics layer; gdip.cpp calls it for GdipDrawImageRectRect.

#include <QImage>
#include <QRectF>
#include <QTransform>

namespace gdip::detail {

// Resamples the source rectangle src of the premultiplied image source, mapped by toDevice (source
// pixel space to device pixels), and blends it source-over into dst (ARGB32, ARGB32 premultiplied
// or RGB32), only where a destination pixel's centre maps inside src. The result is the same on
// every machine: fixed-point weights, integer arithmetic.
void drawBicubic(QImage& dst, const QImage& source, const QRectF& src, const QTransform& toDevice);

}  // namespace gdip::detail

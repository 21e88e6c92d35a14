#pragma once

// Our own high-quality bicubic resampler for affine draws. Why our own: QPainter offers only
// bilinear filtering for transformed images.
//
// Alpha model: the source is premultiplied, so every channel is filtered alike and a transparent
// pixel contributes nothing to its neighbours' colour. Determinism: weights in fixed point
// (weights.h, fixed_point.h), all pixel arithmetic integer; the vector passes and row kernels
// multiply and add the same integers as the plain loops, without saturating, so every machine
// gets the same pixels.
//
// The pieces: weights.h (the filter), separable.h (axis-aligned draws), affine.h (rotated and
// sheared draws, with the plain path as the reference and the row kernels of affine_rows.h),
// bands.h (large draws over the thread pool), row_kernel.h (which kernel a draw takes).

#include "resample/row_kernel.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

namespace alphaimage::resample {

// Resamples the source rectangle src of the premultiplied image source, mapped by toDevice (source
// pixel space to device pixels), and blends it source-over into dst (ARGB32, ARGB32 premultiplied
// or RGB32), only where a destination pixel's centre maps inside src. Samples beyond the edge of
// src repeat its edge pixels. Shrinking widens the filter so that every source pixel counts.
// The result is the same on every machine: fixed-point weights and integer arithmetic.
// With lastingSource, the source is an image that will be drawn again (kept, not a scratch buffer
// nor a caller's), and copies made from it for drawing may be kept for the next draw.
// False, with nothing drawn, for a draw beyond the work budget (pixels::MaxResampleTaps).
// With clear, dst's pixels need not have been written before: every one is written, the pixels of
// dst.fill(0) followed by the draw, with each row cleared as it is drawn (one trip through memory).
bool drawBicubic(QImage& dst, const QImage& source, const QRectF& src, const QTransform& toDevice,
                 bool lastingSource = false, bool clear = false);

}  // namespace alphaimage::resample

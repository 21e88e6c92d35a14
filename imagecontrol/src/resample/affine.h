#pragma once

// Rotated and sheared draws: a 4 x 4 neighbourhood of the source per device pixel. The plain path
// here is the reference every row kernel is held to.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>

namespace alphaimage::resample {

// Draws the part of src that inv (device to source) maps area onto, blended into dst, with every
// source pixel at most one device pixel from the next (a shrink is reduced first). With
// lastingSource, the padded copy the row kernels read may be kept for the next draw. With clear,
// every row of dst is made transparent just before it is drawn (dst's pixels need not have been
// written before): the pixels of a fill followed by the draw, in one trip through memory.
void drawAffine(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                const QRect& area, bool lastingSource, bool clear);

}  // namespace alphaimage::resample

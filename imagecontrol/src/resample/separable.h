#pragma once

// Axis-aligned draws (scale, flip, translate): for each output row, the vertical pass over its
// source rows, then the horizontal pass over that one row of sums.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>

namespace alphaimage::resample {

// Draws the part of src that inv (device to source) maps area onto, blended into dst. A picture
// made long and thin is drawn in pieces whose tables and sums stay small, with the same pixels.
// With clear, dst's pixels need not have been written: each row is made transparent just before it
// is drawn, and the others after, the pixels of a fill followed by the draw.
void drawSeparable(QImage& dst, const QImage& source, const QRectF& src, const QTransform& inv,
                   const QRect& area, bool clear = false);

// What an axis-aligned draw over area costs in filter taps: each output row runs the vertical pass
// over the source columns it reads, then the horizontal pass over its outputs; and every output
// column and row has its weights worked out first, which is what a picture made long and thin
// costs most.
double separableTaps(const QRectF& src, const QTransform& inv, const QRect& area);

}  // namespace alphaimage::resample

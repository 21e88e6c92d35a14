#pragma once

// A premultiplied picture painted through an opacity (alphaOnlyMatrix's table) onto a painter, a
// band of rows at a time: each band converted (pixels::opacityRow) into a small buffer, then handed
// to the painter, so that no copy of the whole picture is made.

#include <QImage>
#include <QRect>

#include <cstdint>

class QPainter;

namespace alphaimage::imaging {

// Paints the rows shown (in image's pixels) of image, through table, with shown's top-left at
// (shown.x(), shown.y()) in the painter's coordinates. On a raster painter a large area is
// converted ahead by two helpers of Qt's thread pool while the calling thread paints: the calling
// thread never waits for them, converting itself any band they have not finished, so a helper the
// machine is slow to run costs nothing but its own work. The pixels are the same either way.
void paintThroughOpacity(QPainter& painter, const QImage& image, const QRect& shown,
                         const uint32_t table[256]);

}  // namespace alphaimage::imaging

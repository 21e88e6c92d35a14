#pragma once

// A vector picture (a recorded picture or an SVG document) drawn again from its vectors at the
// size it is shown, instead of resampling the bitmap prepared at its own size.

#include "alphaimage/pictureobject.h"

#include <QImage>

namespace alphaimage::imaging {

// Whether the picture is drawn from vectors.
bool isVectorPicture(const PictureRef& picture);

// The whole vector picture drawn over width x height pixels as preparation draws it at its own
// size: opaque where the drawing covers at least half of a pixel, the key colour magenta
// (0xFFFF00FF) elsewhere; straight ARGB. Empty for a picture of another kind, a size below one
// pixel, or one beyond what QPainter may draw within the work budget (pixels/budget.h).
QImage vectorBitmap(const PictureRef& picture, int width, int height);

}  // namespace alphaimage::imaging

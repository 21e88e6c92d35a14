#include "pixels/budget.h"

namespace alphaimage::pixels {

bool SurfaceWithinBudget(qint64 width, qint64 height) {
    // Each side is checked first, so that the product cannot overflow.
    return width > 0 && height > 0 && width <= MaxPicturePixels && height <= MaxPicturePixels &&
           width * height <= MaxPicturePixels;
}

bool DecodeWithinBudget(QSize size, qint64 fileBytes) {
    const qint64 count = qint64{size.width()} * size.height();
    if (size.width() < 0 || size.height() < 0 || count > MaxPicturePixels) return false;
    return count <= FreePicturePixels || fileBytes < 0 || count <= fileBytes * PixelsPerFileByte;
}

}  // namespace alphaimage::pixels

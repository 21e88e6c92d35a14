/*
 * Checks proposed picture sizes against fixed limits with plain integer arithmetic and holds no
 * state. The painter's check runs the surface check first, which bounds the numbers it then
 * multiplies.
 */
#include "pixels/budget.h"

#include <QtNumeric>

namespace alphaimage::pixels {

bool SurfaceWithinBudget(qint64 width, qint64 height) {
    // Each side is checked first, so that the product cannot overflow.
    return width > 0 && height > 0 && width <= MaxPicturePixels && height <= MaxPicturePixels &&
           width * height <= MaxPicturePixels;
}

bool PainterWithinBudget(qint64 width, qint64 height) {
    return SurfaceWithinBudget(width, height) &&
           4 * width * height + height * PainterRowTaps <= MaxResampleTaps;
}

bool DecodeWithinBudget(QSize size, qint64 fileBytes) {
    const qint64 count = qint64{size.width()} * size.height();
    if (size.width() < 0 || size.height() < 0 || count > MaxPicturePixels) return false;
    // 3000 x 3000 is 9,000,000 pixels, above the free 4,194,304, so its file must hold at least
    // 8790 bytes.
    return count <= FreePicturePixels || fileBytes < 0 || count <= fileBytes * PixelsPerFileByte;
}

// 23170 x 23170 still fits, 23171 x 23171 does not.
bool SurfaceBytes32(qint32 width, qint32 height, qint32& bytes) {
    qint32 rowBytes = 0;
    return !qMulOverflow(width, qint32{4}, &rowBytes) && !qMulOverflow(rowBytes, height, &bytes);
}

}  // namespace alphaimage::pixels

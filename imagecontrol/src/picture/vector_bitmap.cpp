#include "picture/vector_bitmap.h"

#include "picture/bitmap.h"
#include "pixels/budget.h"

namespace alphaimage::imaging {

bool isVectorPicture(const PictureRef& picture) {
    return picture && picture->Handle() != 0 &&
           (picture->Type() == PictureObject::Metafile ||
            picture->Type() == PictureObject::EnhancedMetafile);
}

QImage vectorBitmap(const PictureRef& picture, int width, int height) {
    if (!isVectorPicture(picture) || width < 1 || height < 1 ||
        !pixels::SurfaceWithinBudget(width, height) || !pixels::PainterWithinBudget(width, height))
        return {};
    QImage surface(width, height, QImage::Format_ARGB32_Premultiplied);
    if (surface.isNull()) return {};
    // Magenta without alpha, as a device fill leaves it; the drawing keeps the alpha bytes, and
    // the platform bitmap made of it is opaque.
    surface.fill(0x00FF00FFu);
    if (!picture->Render(surface, 0, 0, width, height, 0, picture->Height(), picture->Width(),
                         -picture->Height()))
        return {};
    return bitmapFromPlatform(std::move(surface), nullptr);
}

}  // namespace alphaimage::imaging

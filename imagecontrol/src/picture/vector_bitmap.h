#pragma once

// A vector picture (a recorded picture or an SVG document), or a bitmap decoded from an SVG file,
// drawn again from its vectors at the size it is shown, instead of resampling the bitmap prepared
// at its own size.

#include "alphaimage/pictureobject.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTransform>

namespace alphaimage::imaging {

// Whether the picture is drawn from vectors.
bool isVectorPicture(const PictureRef& picture);

// How a loader made a decoded file's pixels its picture's premultiplied ones: as they were
// decoded (made premultiplied with our own pass where they came straight), or first made straight
// by Qt and then premultiplied by us.
enum class LoadedPixels { AsDecoded, ThroughStraight };

// Keeps the bytes of the scalable file (SVG) a bitmap picture was decoded from, and how it was
// loaded, while the picture lives: a new picture made at the address of a released one has none.
void keepScalableFile(const PictureRef& picture, const QByteArray& bytes, LoadedPixels pixels);
// Whether a bitmap picture was decoded from a scalable file kept for it.
bool isScalableBitmap(const PictureRef& picture);

// The part area of the scalable file of a bitmap picture decoded straight at width x height
// pixels and prepared as its loader and preparation make any decoded picture: straight ARGB, of
// area's size, still to be keyed as the prepared bitmap is. Empty for a picture without a file
// kept, an area not wholly on the drawing, or one beyond what QPainter may draw within the work
// budget (pixels/budget.h).
QImage scalableBitmap(const PictureRef& picture, QSize size, const QRect& area);

// The part area of the vector picture drawn over width x height pixels, as preparation draws it
// at its own size and a draw keys it: opaque where the drawing covers at least half of a pixel,
// transparent elsewhere and wherever its colour is magenta, the key of every vector picture;
// premultiplied, of area's size. Empty for a picture of another kind, an area not wholly on the
// drawing, or one beyond what QPainter may draw within the work budget (pixels/budget.h).
QImage vectorBitmap(const PictureRef& picture, QSize size, const QRect& area);

// vectorBitmap, or scalableBitmap for a bitmap decoded from a scalable file, kept for the next
// composition of the same picture at the same size and part (a
// turn, an opacity, a move of the widget that leaves the part shown as it was): drawing the
// vectors again costs several times the turn. A drawing of more than a quarter of the kept
// budget (16 MiB in all) is made anew each time. Shared pixels: never written by a caller.
QImage keptVectorBitmap(const PictureRef& picture, QSize size, const QRect& area);

// The part of a drawing of size pixels that a draw through toDevice (its pixels to the device's)
// can show on a surface of surface pixels: what covers the surface, and the bicubic filter's
// reach around it. Empty where none of it lands on the surface.
QRect areaShown(QSize size, const QTransform& toDevice, QSize surface);

}  // namespace alphaimage::imaging

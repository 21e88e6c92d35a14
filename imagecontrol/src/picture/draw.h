#pragma once

// Drawing a bitmap (bitmap.h) onto a canvas: the pixels of a 32-bit image or a caller's painter,
// seen through a world transform and drawn with an interpolation mode. Whole-pixel placements at
// scale 1 copy exactly in every mode; otherwise the bicubic modes resample with our own filter
// (resample/bicubic.h, the same pixels on every machine), and the others go through QPainter.

#include "picture/attributes.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <optional>

class QPainter;

namespace alphaimage::imaging {

enum class Interpolation : int32_t {
    Default = 0,  // bilinear, through QPainter
    LowQuality = 1,
    HighQuality = 2,  // our bicubic resampler
    Bilinear = 3,
    Bicubic = 4,  // our bicubic resampler
    NearestNeighbor = 5,
    HighQualityBilinear = 6,
    HighQualityBicubic = 7,  // our bicubic resampler
};

enum class DrawStatus {
    Ok,
    InvalidParameter,  // an empty or negative source, a value that is not finite
    OutOfMemory,  // no memory for a working copy, or a painter's layer beyond the surface limit
    OverBudget,   // a resampling draw beyond the work budget: nothing drawn
};

// Where a draw goes: exactly one of image (ARGB32, ARGB32 premultiplied or RGB32) and painter
// (active), which must outlive the canvas; world maps world coordinates to device pixels.
// A blank image holds no pixels yet (a surface made or reused for a new composition): the draw
// writes every one of its pixels, whatever it draws or returns, exactly as if the image had been
// made transparent first; our resampler clears each row as it draws it, saving the separate fill.
struct Canvas {
    QImage* image = nullptr;
    QPainter* painter = nullptr;
    QTransform world;
    Interpolation interpolation = Interpolation::Default;
    bool blank = false;
};

// None for a null image, one of another format, or a painter that is not active.
std::optional<Canvas> canvasOn(QImage& surface);
std::optional<Canvas> canvasOn(QPainter& painter);

// A turn by degrees, clockwise on screen. Whole turns come off exactly, so that 450 degrees is the
// exact quarter turn that 90 is (Qt's rotate makes multiples of 90 exact only within one turn).
QTransform turnedBy(float degrees);

// A painter on an image under the world transform, antialiased and smoothing, for callers (an
// OwnerDraw handler) that draw with Qt; null when it cannot begin. End it before the next draw.
std::unique_ptr<QPainter> painterOn(QImage& surface, const QTransform& world);

// Whose pixels the source shows: an image made over a caller's buffer may be written by its owner
// without Qt knowing, so nothing made from it is kept between draws.
enum class SourcePixels { Owned, CallerBuffer };

// Draws the part source of the image (in its pixels) into the rectangle target (in world
// coordinates), blended source-over, through the attributes when there are any. Samples beyond
// the source rectangle repeat its edge, and destination pixels whose centre maps outside it are
// left alone. A target of zero width or height draws nothing and is Ok.
DrawStatus drawImage(const Canvas& canvas, const QImage& image, const QRectF& target,
                     const QRectF& source, const Attributes* attributes = nullptr,
                     SourcePixels pixels = SourcePixels::Owned);

}  // namespace alphaimage::imaging

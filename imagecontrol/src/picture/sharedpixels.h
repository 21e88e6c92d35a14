#pragma once

// Pixels that widgets make once and share. A table shows the same few pictures in many controls
// with the same settings, and each redraw that hands a picture to another control would otherwise
// prepare it again (a straight-ARGB copy and its colour key) and compose it again (a bicubic pass).
// Both results are kept here as implicitly shared QImages: a control that writes into its copy
// (SetPixelARGB) detaches it, and what is kept stays as it was made.
//
// Safe from any thread: pictures are decoded and may be prepared on a worker thread.

#include "pixels/pixel_math.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace alphaimage {

class PictureObject;

namespace sharedpixels {

// A picture prepared for drawing: its straight-ARGB bitmap and colour key.
struct Prepared {
    QImage bitmap;
    bool keyed = false;
    pixels::ARGB keyColour = 0;
};

// What a preparation depends on besides the picture itself: the colour the key and the
// background fill come from (already translated, -1 for none) and the screen's scale.
struct PreparedSettings {
    int32_t colour = -1;
    double twipsPerPixel = 0.0;
};

// The picture is told apart by identity, and only while it lives: a new picture made at the
// address of a released one never finds the old one's pixels.
bool FindPrepared(const std::shared_ptr<const PictureObject>& picture,
                  const PreparedSettings& settings, Prepared& found);
void KeepPrepared(const std::shared_ptr<const PictureObject>& picture,
                  const PreparedSettings& settings, const Prepared& prepared);

// Everything a composition without an OwnerDraw handler depends on. The prepared bitmap is
// named by its QImage::cacheKey, which changes whenever its pixels are written.
struct ComposedSettings {
    qint64 picturePixels = 0;
    bool keyed = false;
    pixels::ARGB keyLow = 0;
    pixels::ARGB keyHigh = 0;
    int width = 0;  // the widget's pixels
    int height = 0;
    int deviceWidth = 0;  // the bitmap's pixels
    int deviceHeight = 0;
    double ratio = 1.0;
    double pictureRatio = 1.0;
    double zoom = 1.0;
    float rotation = 0.0f;
    bool stretch = false;
};
// Bit for bit: -0 and 0 are different rotations here, and a NaN finds its own kind.
bool operator==(const ComposedSettings& a, const ComposedSettings& b);

bool FindComposed(const ComposedSettings& settings, QImage& found);
void KeepComposed(const ComposedSettings& settings, const QImage& composed);

}  // namespace sharedpixels
}  // namespace alphaimage

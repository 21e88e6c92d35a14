#pragma once

// The graphics layer's objects as the widget's users see them: opaque handles. The OwnerDraw
// signal passes them, and the widget and its loader own bitmaps and attribute sets through the
// owners below; what lies behind them stays inside the library.

#include <memory>

namespace alphaimage::gdip {

class GpImage;
class GpBitmap;
class GpGraphics;
class GpImageAttributes;

// Release through the graphics layer; defined there, where the objects are complete.
struct ImageDisposer {
    void operator()(GpImage* image) const noexcept;
    void operator()(GpBitmap* bitmap) const noexcept;
};
struct GraphicsDeleter {
    void operator()(GpGraphics* graphics) const noexcept;
};
struct ImageAttributesDisposer {
    void operator()(GpImageAttributes* attributes) const noexcept;
};
using ImagePtr = std::unique_ptr<GpImage, ImageDisposer>;
using BitmapPtr = std::unique_ptr<GpBitmap, ImageDisposer>;
using GraphicsPtr = std::unique_ptr<GpGraphics, GraphicsDeleter>;
using ImageAttributesPtr = std::unique_ptr<GpImageAttributes, ImageAttributesDisposer>;

}  // namespace alphaimage::gdip

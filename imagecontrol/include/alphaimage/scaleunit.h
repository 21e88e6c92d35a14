#pragma once

#include <cstdint>

namespace alphaimage {

/// A container's unit of length, numbered as containers number them. Scoped, so that names as
/// common as Point and Pixel stay out of the programs that include the widget.
enum class ScaleUnit : int32_t {
    Twip = 1,        ///< 1/1440 inch.
    Point = 2,       ///< 1/72 inch: 20 twips.
    Pixel = 3,       ///< A screen pixel: 15 twips for WidgetControlSite.
    Character = 4,   ///< 120 twips across, 240 twips down.
    Inch = 5,        ///< 1440 twips.
    Millimeter = 6,  ///< 1440 / 25.4 twips.
    Centimeter = 7   ///< 1440 / 2.54 twips.
};

}  // namespace alphaimage

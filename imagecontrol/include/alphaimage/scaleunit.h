#pragma once

#include <cstdint>

namespace alphaimage {

// A container's unit of length, numbered as containers number them. Scoped, so that names as
// common as Point and Pixel stay out of the programs that include the widget.
enum class ScaleUnit : int32_t {
    Twip = 1,
    Point = 2,
    Pixel = 3,
    Character = 4,
    Inch = 5,
    Millimeter = 6,
    Centimeter = 7
};

}  // namespace alphaimage

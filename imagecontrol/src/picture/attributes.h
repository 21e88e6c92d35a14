#pragma once

// How a picture's pixels are changed on their way to a surface: an optional colour key and an
// optional colour matrix, both over straight pixels, the key first. No attributes at all and an
// empty value draw the same pixels.

#include "pixels/pixel_math.h"

#include <optional>

namespace alphaimage::imaging {

// Pixels whose red, green and blue each lie within low..high become fully transparent.
struct ColourKey {
    pixels::ARGB low = 0;
    pixels::ARGB high = 0;
};

struct Attributes {
    std::optional<ColourKey> key;
    std::optional<pixels::ColourMatrix> matrix;

    // The key of exactly one colour, as a prepared picture carries it.
    static Attributes keyedOn(pixels::ARGB colour) { return {ColourKey{colour, colour}, {}}; }
    bool recolours() const { return key || matrix; }
};

}  // namespace alphaimage::imaging

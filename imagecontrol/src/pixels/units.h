#pragma once

// Small conversions the image control shares between its loaders, composition and events.

#include "alphaimage/scaleunit.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace alphaimage {

// The container's unit text to its number; exact, case-sensitive, anything else is Twip.
ScaleUnit pvScaleModeFromUnits(const QString& units);

// HIMETRIC (0.01 mm) to whole pixels: floor(length * 1440 / 2540 / twipsPerPixel + 0.5).
int32_t pvHimetricToPixels(int32_t himetric, double twipsPerPixel);

// Pixels at 96 dots per inch to HIMETRIC, rounded to nearest: the size a picture object records.
// Both conversions saturate at the 32-bit range.
int32_t pvPixelsToHimetric(int32_t pixels);
// Whether a length in pixels has a HIMETRIC size (about 81 million pixels at most).
bool pvHimetricFits(int64_t pixels);

// A host colour (0x00BBGGRR, or a system colour with the high bit set) to its plain 0x00BBGGRR;
// system colours come from the application palette. An unknown system colour index gives black.
int32_t pvTranslateColor(int32_t colour);

// A host colour and an alpha 0..1 to 0xAARRGGBB; alpha * 255 rounded half to even, held in 0..255.
uint32_t pvColorToArgb(int32_t colour, double alpha);

// Whether any byte at offsets 3, 7, 11, ... below byteCount is non-zero.
bool pvBufferHasAlpha(const uchar* buffer, qsizetype byteCount);

}  // namespace alphaimage

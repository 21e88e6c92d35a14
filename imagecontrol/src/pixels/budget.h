#pragma once

// What a picture may cost, written once for every layer: the decoding budget for pictures read
// from outside bytes, and the work budget for pictures made through the widget's own calls.

#include <QSize>
#include <QtGlobal>

namespace alphaimage::pixels {

// The decoding budget, so that a few bytes claiming a huge picture are refused before they cost
// seconds and hundreds of megabytes: a picture may decode to at most MaxPicturePixels (8192 x
// 8192; the widget keeps 4 bytes a pixel, so this is its 256 MiB surface limit), and beyond
// FreePicturePixels (2048 x 2048, decoded in a blink whatever the file) to no more than
// PixelsPerFileByte pixels for each byte of its file: far beyond what real pictures compress to.
inline constexpr qint64 MaxPicturePixels = qint64{1} << 26;
inline constexpr qint64 FreePicturePixels = qint64{1} << 22;
inline constexpr qint64 PixelsPerFileByte = 1024;
// fileBytes below 0: unknown, only the cap applies.
bool DecodeWithinBudget(QSize size, qint64 fileBytes);
// The work budget of pictures made through the widget's own calls (a target size at load, a
// vector picture's extent, a zoom, a rotation, the clipboard): a few bytes of a call can ask for
// any size, so no decoding budget sees them. Every surface such a picture is made into, composed
// onto or copied to holds at most MaxPicturePixels (the surface limit), and every step holds at
// most two whole copies of the picture's pixels at a time: the steps convert in place, share
// what they hand on, and drop a stale copy before making its successor. A resampling pass does at
// most MaxResampleTaps filter taps, what enlarging a small picture to 5800 x 5800 costs: well
// below the surface limit, since a caller repeats a composition at will (every paint after a
// change); a 97 x 157 card composes within it up to a zoom of about 46. A narrow picture shrunk
// along one axis and stretched along the other costs more per pixel, and one made long and thin
// costs most in working out its weights, which counts too. Beyond the budget a step is refused, and
// the widget records the refusal in LastError.
inline constexpr qint64 MaxResampleTaps = MaxPicturePixels * 2;
bool SurfaceWithinBudget(qint64 width, qint64 height);
// What QPainter draws onto a surface the widget makes (a decoded picture scaled to a target size
// at load, a vector picture drawn at its extent) is counted as our resampler's enlargement is,
// four taps a pixel, and each row it draws as PainterRowTaps more: a row costs it as much as about
// 80 pixels (at a load of 19, a million rows of 4 pixels took 0.29 s, 8192 x 8192 pixels 0.24 s).
// So such a picture holds at most a quarter of the surface limit, as one loaded through our
// resampler does, and the widget's copies of it (prepared, composed, the finished copy and a
// working copy) stay within MaxResidentMegabytes; one 8 pixels wide may be a quarter of a million
// rows tall.
inline constexpr qint64 PainterRowTaps = 512;
bool PainterWithinBudget(qint64 width, qint64 height);

// What one caller's sequence of calls (a load, some settings, a paint, a copy) may cost in the
// optimised build, whatever its values: MaxInputMilliseconds of time, and MaxResidentMegabytes
// of resident memory at the peak, which is two whole copies at the surface limit and the program
// around them. No single block is larger than a surface at the limit and its header. The fuzzing
// (tools/fuzz, scaled for its sanitizers) and tools/fuzz-replay hold every input to these.
inline constexpr int MaxInputMilliseconds = 1000;
inline constexpr int MaxResidentMegabytes = 600;
inline constexpr int MaxSurfaceMegabytes = 256;
static_assert(qint64{MaxSurfaceMegabytes} << 20 == MaxPicturePixels * 4);

// The bytes of a width x height surface of 4-byte pixels, as a bitmap header holds them: false
// where the rows or the whole do not fit a signed 32-bit number. Each product is checked before
// the next is made, so no pair of 32-bit sizes can overflow it.
bool SurfaceBytes32(qint32 width, qint32 height, qint32& bytes);

}  // namespace alphaimage::pixels

#pragma once

// A large picture loaded as an icon holds its pixels premultiplied; preparing it makes a straight
// copy, and every draw of that copy would premultiply (and key) it again into a working copy of
// the whole picture: three copies of a picture at the surface limit at once. Where the straight
// copy gives back the icon's pixels exactly when premultiplied and keyed on the prepared colour
// key (no pixel has the key's colour), the icon's own pixels are its twin, and a draw with that
// key reads them in place of a working copy. The twin is known only while the picture lives and
// until the straight copy's pixels are written (a new cacheKey).
//
// Safe from any thread.

#include "pixels/pixel_math.h"

#include <QImage>

#include <memory>
#include <optional>

namespace alphaimage {

class PictureObject;

namespace imaging {

// Below this many pixels a working copy costs little, and no twin is recorded.
inline constexpr qsizetype TwinnedPixels = qsizetype{1} << 20;

// Records icon's pixels as the twin of straight when straight is large, of the icon's size, and
// premultiplied and keyed on key (its colour bits; none: not keyed) gives exactly those pixels
// (checked here, row by row).
void KnowPremultipliedTwin(const QImage& straight, const std::shared_ptr<const PictureObject>& icon,
                           std::optional<pixels::ARGB> key);

// The twin of straight drawn keyed on key (null: not keyed), if one is known and its picture
// still lives.
bool FindPremultipliedTwin(const QImage& straight, const pixels::ARGB* key, QImage& twin);

}  // namespace imaging
}  // namespace alphaimage

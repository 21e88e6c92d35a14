#pragma once

// Bitmaps are QImages in one of two storage formats: straight ARGB (Format_ARGB32) or premultiplied
// (Format_ARGB32_Premultiplied). Colour keys and colour matrices work on straight pixels;
// resampling and compositing on premultiplied ones, so that a transparent neighbour never bleeds
// its colour into an edge. Conversions between the two are our own exact integer passes, so every
// machine gets the same pixels. A failing operation gives an empty image (or none, or false) and
// leaves its input as it was.

#include "pixels/pixel_math.h"

#include <QImage>
#include <QRect>
#include <QVector>

#include <optional>

namespace alphaimage::imaging {

using pixels::ARGB;

inline bool isStorageFormat(QImage::Format format) {
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// A fresh, fully transparent bitmap; empty for a size of 0 or below, beyond the surface limit, or
// a format other than the storage formats.
QImage createBitmap(int width, int height, QImage::Format format);
// The same without the fill: its pixels are whatever the memory held, for a draw that writes every
// one of them (a blank Canvas, draw.h).
QImage blankBitmap(int width, int height, QImage::Format format);

// The rows of area of a 32-bit image (either storage format, or RGB32, read as opaque) as a new
// image of a storage format, converted straight <-> premultiplied with our exact passes. Empty
// for an area that is not wholly on the image, or without memory.
QImage convertedArea(const QImage& source, const QRect& area, QImage::Format format);

// Any decoded image in one of the storage formats: the 32-bit ones as they are (RGB32 made
// opaque ARGB32), others through Qt's exact 8-bit conversions.
QImage toStorageFormat(const QImage& decoded);

// An icon is a premultiplied colour image and a 1-bit mask (Format_Mono, bit 1 = transparent).
// This conversion is for icons without alpha: transparency comes from the mask, colour from the
// colour image; a null mask means opaque everywhere. Straight ARGB.
QImage bitmapFromIcon(const QImage& colour, const QImage& mask);

// A platform bitmap and its palette (may be null; used for indexed images). The result is opaque
// straight ARGB: a platform bitmap carries no alpha. A 32-bit image moved in is converted in place.
QImage bitmapFromPlatform(QImage platform, const QVector<QRgb>* palette);

// A premultiplied 32-bit image composed over the background colour (0: transparent); a
// premultiplied bitmap over 0 shares its pixels.
QImage platformFromBitmap(const QImage& bitmap, ARGB background);

// One pixel, straight whatever the storage; none or false outside the bitmap.
std::optional<ARGB> readPixel(const QImage& bitmap, int x, int y);
bool writePixel(QImage& bitmap, int x, int y, ARGB colour);

// The pixels of an area in a storage format for as long as the lock lives: the bitmap's own rows
// when it is stored in that format (shared rows stay shared for reading), a converted copy
// otherwise, written back at the end of a lock for writing. Writing through a lock gives the
// bitmap a new cache key, so that nothing kept from its old pixels stands in for the new ones.
class LockedBits {
public:
    enum Mode { Read = 1, Write = 2 };
    // Invalid for an empty area, one not wholly on the bitmap, or a format or mode not known.
    LockedBits(QImage& bitmap, const QRect& area, QImage::Format format, int mode);
    ~LockedBits();
    LockedBits(const LockedBits&) = delete;
    LockedBits& operator=(const LockedBits&) = delete;

    bool isValid() const { return m_bits != nullptr; }
    uchar* bits() const { return m_bits; }
    qsizetype stride() const { return m_stride; }
    QSize size() const { return m_area.size(); }

private:
    QImage& m_bitmap;
    QRect m_area;
    int m_mode = 0;
    QImage m_converted;  // set while the lock's format differs from the storage format
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
};

}  // namespace alphaimage::imaging

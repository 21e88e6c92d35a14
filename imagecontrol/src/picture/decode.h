#pragma once

// Decoding picture files into bitmaps (bitmap.h): the first frame through QImageReader, kept to
// the decoding budget of pixels/budget.h.

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace alphaimage::imaging {

// Why a decode gave no bitmap: the loader refuses an over-budget picture in LastError and treats
// every other cause as no picture.
enum class DecodeStatus {
    Ok,
    InvalidParameter,    // no device, or one that cannot be read
    FileNotFound,        // no such file
    UnknownImageFormat,  // a directory, an unknown format or broken data
    DeviceError,         // the device failed while reading
    OutOfMemory,         // beyond the surface limit, or no memory for the pixels
    OverBudget,          // beyond the decoding budget, refused before its pixels when the header
                         // states its size
    GenericError,
};

struct Decoded {
    QImage image;  // straight or premultiplied ARGB32; empty unless status is Ok
    DecodeStatus status = DecodeStatus::GenericError;
    // The bytes of a scalable file (SVG), from which the picture may be drawn again at another
    // size; empty for a file of fixed pixels.
    QByteArray vectors;
};

Decoded decodeFile(const QString& fileName);
// A scalable file (SVG) drawn from its vectors at factor times its own size, for a screen of that
// many device pixels per pixel; UnknownImageFormat for a file of fixed pixels, which a larger
// size would only blow up, and OverBudget when the larger drawing is beyond the budget.
Decoded decodeFileScaled(const QString& fileName, int factor);
// Reads from the device's current position (a QBuffer over a copy of the bytes, for instance).
Decoded decodeStream(QIODevice* stream);

// The size a PNG or GIF file's header claims kept to the decoding budget, read from an open
// device that stands at its start; true for other files and devices, whose readers state their
// size themselves.
bool HeaderWithinBudget(QIODevice* device);

}  // namespace alphaimage::imaging

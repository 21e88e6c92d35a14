#pragma once

// A small flat graphics layer over QImage and QPainter, shaped like the GDI+ flat calls the image
// control was designed around. Every operation returns a status (Ok = 0); a failing call leaves its
// out-parameters untouched. Objects are created by the Gdip* functions and released by the
// matching Dispose/Delete call, or by the RAII owners at the end of this header.
//
// Alpha model: a bitmap stores either straight ARGB (PixelFormat32bppARGB, Qt's Format_ARGB32) or
// premultiplied ARGB (PixelFormat32bppPARGB, Format_ARGB32_Premultiplied). Colour keys and colour
// matrices work on straight pixels; resampling and compositing work on premultiplied pixels, so a
// transparent neighbour never bleeds its colour into an edge. Conversions between the two are
// our own integer passes (exact rounding, no division by a zero alpha), so results are the same
// on every machine.

#include "alphaimage/graphicshandles.h"
#include "pixels/budget.h"
#include "pixels/pixel_math.h"

#include <QImage>
#include <QString>
#include <QTransform>
#include <QVector>

#include <array>
#include <cstdint>
#include <memory>

class QIODevice;
class QPainter;

namespace alphaimage::gdip {

using GpStatus = int32_t;
enum : GpStatus {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    FileNotFound = 10,
    ValueOverflow = 11,
    UnknownImageFormat = 13,
};

using ARGB = uint32_t;  // 0xAARRGGBB, straight alpha unless a function says otherwise

using PixelFormat = int32_t;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;   // straight
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;  // premultiplied

enum GpUnit : int32_t { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };

enum InterpolationMode : int32_t {
    InterpolationModeDefault = 0,  // bilinear, through QPainter
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,  // our own fixed-point bicubic resampler
};

enum MatrixOrder : int32_t { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum ColorAdjustType : int32_t { ColorAdjustTypeDefault = 0 };
enum ColorMatrixFlags : int32_t { ColorMatrixFlagsDefault = 0 };

enum ImageLockMode : uint32_t { ImageLockModeRead = 1, ImageLockModeWrite = 2 };

// Row vector (red, green, blue, alpha, 1) of a straight pixel, each channel in 0..1, times m.
using ColorMatrix = pixels::ColourMatrix;

struct GpRect {
    int32_t X, Y, Width, Height;
};

struct BitmapData {
    uint32_t Width = 0;
    uint32_t Height = 0;
    int32_t Stride = 0;
    gdip::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    uint32_t Reserved = 0;  // the lock mode, kept for the unlock
};

// A decoded or created image. All our images are bitmaps; GpImage exists so that the signatures
// read like the calls they stand for.
class GpImage {
public:
    virtual ~GpImage() = default;
    QImage image;  // Format_ARGB32 or Format_ARGB32_Premultiplied
    // The caller's buffer the image was made over (GdipCreateBitmapFromScan0), if any: its owner
    // may write it without Qt knowing, so nothing derived from it is kept between draws.
    const void* callerPixels = nullptr;

protected:
    GpImage() = default;
};

class GpBitmap final : public GpImage {
public:
    GpBitmap() = default;
    // Set while locked with a format other than the storage format.
    QImage lockBuffer;
    GpRect lockRect{};
    bool locked = false;
};

class GpImageAttributes {
public:
    bool keyEnabled = false;
    ARGB keyLow = 0;
    ARGB keyHigh = 0;
    bool matrixEnabled = false;
    ColorMatrix matrix{};
};

// A drawing context: on a bitmap's pixels or on a caller's surface (QImage or QPainter).
class GpGraphics {
public:
    GpGraphics();
    ~GpGraphics();
    GpGraphics(const GpGraphics&) = delete;
    GpGraphics& operator=(const GpGraphics&) = delete;

    QImage* surface = nullptr;    // the pixels drawn into, when the target is an image
    QPainter* painter = nullptr;  // the caller's painter, when the target is a painter
    QTransform world;             // world to device
    InterpolationMode mode = InterpolationModeDefault;
    std::unique_ptr<QPainter> ownPainter;  // made on demand over surface by GdipGetPainter
    bool painterSaved = false;             // the caller's painter state was saved by GdipGetPainter
};

// --- Start-up: nothing to start on Qt; kept so callers read like the design. Always Ok.
GpStatus GdiplusStartup();

// --- Images
// Decodes the first frame through QImageReader into a straight or premultiplied ARGB32 bitmap.
// An image whose header claims more than 256 MiB of 32-bit pixels is refused (OutOfMemory) before
// anything is allocated. Missing file: FileNotFound; a directory, unknown or broken data:
// UnknownImageFormat.
// The decoding and work budgets (MaxPicturePixels, DecodeWithinBudget, SurfaceWithinBudget, ...)
// are in pixels/budget.h, which this layer keeps to.
using pixels::DecodeWithinBudget;
using pixels::FreePicturePixels;
using pixels::MaxPicturePixels;
using pixels::MaxResampleTaps;
using pixels::PixelsPerFileByte;
using pixels::SurfaceWithinBudget;
// The same for the size a PNG or GIF file's header claims, read from an open device that stands
// at its start; true for other files and devices, whose readers state their size themselves.
bool HeaderWithinBudget(QIODevice* device);

// A file that breaks the decoding budget gives ValueOverflow, before anything is decoded when its
// header states its size.
GpStatus GdipLoadImageFromFile(const QString& fileName, GpImage** image);
// Reads from the device's current position (a QBuffer over a copy of the bytes, for instance).
GpStatus GdipLoadImageFromStream(QIODevice* stream, GpImage** image);
GpStatus GdipDisposeImage(GpImage* image);  // null is accepted
GpStatus GdipGetImageDimension(GpImage* image, float* width, float* height);
GpStatus GdipGetImageWidth(GpImage* image, uint32_t* width);
GpStatus GdipGetImageHeight(GpImage* image, uint32_t* height);
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);

// --- Bitmaps
// With scan0: a bitmap over the caller's buffer (the caller keeps it alive; stride at least
// width * 4, a multiple of 4). Without: fresh, fully transparent memory owned by the bitmap; stride
// is then ignored. More than 256 MiB of pixels: OutOfMemory.
GpStatus GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride,
                                   PixelFormat format, uint8_t* scan0, GpBitmap** bitmap);
// Copy of an area, converted to the given format (PARGB to ARGB unpremultiplies).
GpStatus GdipCloneBitmapAreaI(int32_t x, int32_t y, int32_t width, int32_t height,
                              PixelFormat format, GpBitmap* source, GpBitmap** clone);
// An icon is a premultiplied colour image and a 1-bit mask (Format_Mono, bit 1 = transparent).
// This conversion is for icons without alpha: transparency comes from the mask, colour from the
// colour image; the mask may be null, which means opaque everywhere.
GpStatus GdipCreateBitmapFromHICON(const QImage& colour, const QImage& mask, GpBitmap** bitmap);
// A platform bitmap and its palette (may be null; used for indexed images). The result is opaque
// straight ARGB: a platform bitmap carries no alpha the way GDI+ reads it. A 32-bit image moved in
// is converted in place.
GpStatus GdipCreateBitmapFromHBITMAP(QImage hbm, const QVector<QRgb>* palette, GpBitmap** bitmap);
// A premultiplied 32-bit image composed over the background colour (0: transparent); a
// premultiplied bitmap over 0 shares its pixels.
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, QImage* hbmReturn, ARGB background);
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, uint32_t flags,
                            PixelFormat format, BitmapData* lockedData);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedData);
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int32_t x, int32_t y, ARGB* colour);  // straight
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int32_t x, int32_t y, ARGB colour);   // straight

// --- Drawing contexts
// On a bitmap: draws into its pixels.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
// On a surface (the "device context"): a 32-bit QImage (ARGB32, ARGB32 premultiplied or RGB32),
// or an active QPainter, e.g. the one of a paint event. The surface must outlive the context.
GpStatus GdipCreateFromHDC(QImage* surface, GpGraphics** graphics);
GpStatus GdipCreateFromHDC(QPainter* surface, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);  // null is accepted
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, float angle,
                                  MatrixOrder order);  // degrees, clockwise on screen
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, MatrixOrder order);
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, float sx, float sy, MatrixOrder order);
GpStatus GdipResetWorldTransform(GpGraphics* graphics);
GpStatus GdipGetWorldTransform(GpGraphics* graphics, QTransform* transform);
// Fills the whole target with one straight colour, replacing what is there (not blended).
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB colour);
// A QPainter on the context's target with the world transform applied, for callers (an
// OwnerDraw handler) that draw with Qt. Valid until the next call on this context.
GpStatus GdipGetPainter(GpGraphics* graphics, QPainter** painter);

// Draws the source rectangle of the image (in pixels, srcUnit must be UnitPixel) into the
// destination rectangle (world coordinates), blended source-over, through the attributes (or none:
// the colour key is applied first, then the matrix). Whole-pixel placements at scale 1 copy
// exactly in every mode. Otherwise modes 7, 2 and 4 resample with our bicubic filter (the same
// pixels on every machine; samples beyond the source rectangle repeat its edge, and destination
// pixels whose centre maps outside it are left alone); mode 5 draws nearest pixels and the other
// modes bilinear, both through QPainter. A bicubic draw beyond the work budget above draws nothing
// and gives ValueOverflow.
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstX, float dstY,
                               float dstWidth, float dstHeight, float srcX, float srcY,
                               float srcWidth, float srcHeight, GpUnit srcUnit,
                               const GpImageAttributes* attributes);

// --- Image attributes
GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);  // null is accepted
// Pixels whose red, green and blue each lie within low..high become fully transparent.
GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, ColorAdjustType type,
                                         bool enableFlag, ARGB colourLow, ARGB colourHigh);
// The grey matrix and the flags are accepted for the shape of the call; only flags 0 is supported.
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type,
                                           bool enableFlag, const ColorMatrix* colourMatrix,
                                           const ColorMatrix* greyMatrix, ColorMatrixFlags flags);

// --- Pixel helpers shared by the layer and its users (exact, integer only)
using pixels::premultiplied;
using pixels::unpremultiplied;

// The RAII owners (ImagePtr, BitmapPtr, GraphicsPtr, ImageAttributesPtr) are in graphicshandles.h.

}  // namespace alphaimage::gdip

#include "picture/gdip.h"

#include "pixels/kept_images.h"
#include "pixels/pixel_math.h"
#include "resample/bicubic.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace alphaimage::gdip {

namespace {

bool isStorageFormat(PixelFormat format) {
    return format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
}

QImage::Format qtFormat(PixelFormat format) {
    return format == PixelFormat32bppPARGB ? QImage::Format_ARGB32_Premultiplied
                                           : QImage::Format_ARGB32;
}

PixelFormat formatOf(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied ? PixelFormat32bppPARGB
                                                                 : PixelFormat32bppARGB;
}

bool finite(float v) { return std::isfinite(v); }

using pixels::div255;

// What a premultiplied (and perhaps keyed) copy of a straight picture depends on.
struct PreparedKey {
    qint64 source = 0;  // QImage::cacheKey of the picture
    QImage::Format format = QImage::Format_Invalid;
    QRect pixels;  // the part of the picture copied
    bool keyed = false;
    ARGB key = 0;  // colour bits only
    bool operator==(const PreparedKey&) const = default;
};

pixels::KeptImages<PreparedKey>& keptPrepared() {
    static pixels::KeptImages<PreparedKey> kept;
    return kept;
}

// Copies rows of 32-bit pixels of src (any 32-bit storage format) into a new image of the wanted
// storage format, converting straight <-> premultiplied with our exact passes.
QImage convertedArea(const QImage& src, const QRect& area, QImage::Format wanted) {
    QImage out(area.size(), wanted);
    if (out.isNull()) return out;
    const bool fromPremul = src.format() == QImage::Format_ARGB32_Premultiplied;
    const bool fromOpaque = src.format() == QImage::Format_RGB32;
    const bool toPremul = wanted == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < area.height(); ++y) {
        const auto* s = reinterpret_cast<const ARGB*>(src.constScanLine(area.y() + y)) + area.x();
        auto* d = reinterpret_cast<ARGB*>(out.scanLine(y));
        if (!fromPremul && !fromOpaque && toPremul) {
            pixels::premultiplyRow(s, d, area.width());
            continue;
        }
        for (int x = 0; x < area.width(); ++x) {
            ARGB p = s[x];
            if (fromOpaque)
                p |= 0xFF000000u;
            else if (fromPremul && !toPremul)
                p = unpremultiplied(p);
            else if (!fromPremul && toPremul)
                p = premultiplied(p);
            d[x] = p;
        }
    }
    return out;
}

// Any decoded image to one of our two storage formats; 8-bit formats convert exactly in Qt.
QImage toStorage(const QImage& decoded) {
    if (decoded.format() == QImage::Format_ARGB32 ||
        decoded.format() == QImage::Format_ARGB32_Premultiplied)
        return decoded;
    if (decoded.format() == QImage::Format_RGB32)
        return convertedArea(decoded, decoded.rect(), QImage::Format_ARGB32);
    return decoded.convertToFormat(QImage::Format_ARGB32);
}

GpStatus readerStatus(QImageReader::ImageReaderError error) {
    switch (error) {
        case QImageReader::FileNotFoundError:
            return FileNotFound;
        case QImageReader::DeviceError:
            return Win32Error;
        case QImageReader::UnsupportedFormatError:
        case QImageReader::InvalidDataError:
            return UnknownImageFormat;
        default:
            return GenericError;
    }
}

// The format of the common picture files, told from their first bytes. Naming it spares Qt from
// asking every installed image plugin in turn, which loads each of them (a visible part of the
// game's start-up); other contents still go through Qt's own detection.
QByteArray formatFromSignature(QIODevice* device) {
    if (device == nullptr || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) return {};
    const QByteArray head = device->peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n")) return QByteArrayLiteral("png");
    if (head.startsWith("\xff\xd8\xff")) return QByteArrayLiteral("jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QByteArrayLiteral("gif");
    if (head.startsWith("BM")) return QByteArrayLiteral("bmp");
    return {};
}

// The picture size a PNG or GIF header claims, read from its first bytes; invalid for other
// files. Qt cannot be asked: libpng gives no size at all for a width beyond its own limit, and
// Qt's GIF reader reports the first frame's size but decodes every frame onto the whole logical
// screen the header claims, so the screen is what decoding costs.
QSize claimedSize(const QByteArray& head) {
    const auto byte = [&head](int i) { return qint64{static_cast<uchar>(head[i])}; };
    if (head.size() >= 24 && head.startsWith("\x89PNG\r\n\x1a\n") && head.mid(12, 4) == "IHDR") {
        const auto big = [&byte](int i) {
            return byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3);
        };
        const qint64 width = big(16), height = big(20);
        // Beyond int: certainly over budget, still a size.
        return QSize(static_cast<int>(std::min<qint64>(width, std::numeric_limits<int>::max())),
                     static_cast<int>(std::min<qint64>(height, std::numeric_limits<int>::max())));
    }
    if (head.size() >= 10 && (head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return QSize(static_cast<int>(byte(6) | byte(7) << 8),
                     static_cast<int>(byte(8) | byte(9) << 8));
    return {};
}

}  // namespace

bool HeaderWithinBudget(QIODevice* device) {
    // Peeked while the device still stands at the start, before any reader has asked it.
    if (device == nullptr || !device->isOpen() || device->pos() != 0) return true;
    const QSize claimed = claimedSize(device->peek(24));
    return !claimed.isValid() || DecodeWithinBudget(claimed, device->size());
}

namespace {

GpStatus decode(QImageReader& reader, GpImage** image) {
    if (const QByteArray format = formatFromSignature(reader.device()); !format.isEmpty()) {
        reader.setDecideFormatFromContent(false);
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(format);
    }
    reader.setAllocationLimit(static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024)));
    if (!reader.canRead()) return readerStatus(reader.error());
    // Refuse an absurd size from the header before the decoder allocates anything.
    const qint64 fileBytes = reader.device() != nullptr ? reader.device()->size() : -1;
    if (!HeaderWithinBudget(reader.device())) return ValueOverflow;
    const QSize size = reader.size();
    if (size.isValid() && !DecodeWithinBudget(size, fileBytes)) return ValueOverflow;
    if (size.isValid() && !SurfaceWithinBudget(size.width(), size.height())) return OutOfMemory;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return reader.error() == QImageReader::UnknownError ? OutOfMemory
                                                            : readerStatus(reader.error());
    if (!DecodeWithinBudget(decoded.size(), fileBytes)) return ValueOverflow;
    QImage stored = toStorage(decoded);
    if (stored.isNull()) return OutOfMemory;
    auto* bitmap = new GpBitmap;
    bitmap->image = std::move(stored);
    *image = bitmap;
    return Ok;
}

// Ends any Qt drawing begun through GdipGetPainter before the layer touches pixels itself.
void finishPainting(GpGraphics* g) {
    if (g->ownPainter) {
        g->ownPainter->end();
        g->ownPainter.reset();
    }
    if (g->painterSaved) {
        g->painter->restore();
        g->painterSaved = false;
    }
}

// Key and matrix over straight pixels, in place.
void applyAttributes(QImage& straight, const GpImageAttributes& attributes) {
    pixels::applyKeyAndMatrix(straight, attributes.keyEnabled ? &attributes.keyLow : nullptr,
                              attributes.keyEnabled ? &attributes.keyHigh : nullptr,
                              attributes.matrixEnabled ? &attributes.matrix : nullptr);
}

// Blends premultiplied src over the target pixels at (x, y) (integer translation, no resampling).
void blendCopy(QImage& dst, const QImage& src, const QRect& srcArea, int dx, int dy) {
    const QRect target =
        QRect(srcArea.topLeft() + QPoint(dx, dy), srcArea.size()).intersected(dst.rect());
    if (target.isEmpty()) return;
    const QImage::Format f = dst.format();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const auto* s = reinterpret_cast<const ARGB*>(src.constScanLine(y - dy)) - dx;
        auto* d = reinterpret_cast<ARGB*>(dst.scanLine(y));
        for (int x = target.left(); x <= target.right(); ++x) {
            const ARGB p = s[x];
            if (p >= 0xFF000000u || (d[x] == 0 && f == QImage::Format_ARGB32_Premultiplied))
                d[x] = p;
            else
                d[x] = pixels::blendPixel(d[x], p, f);
        }
    }
}

}  // namespace

GpGraphics::GpGraphics() = default;
GpGraphics::~GpGraphics() = default;

GpStatus GdiplusStartup() { return Ok; }

// --- Images

GpStatus GdipLoadImageFromFile(const QString& fileName, GpImage** image) {
    if (image == nullptr) return InvalidParameter;
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists()) return FileNotFound;
    if (!info.isFile()) return UnknownImageFormat;
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    return decode(reader, image);
}

GpStatus GdipLoadImageFromStream(QIODevice* stream, GpImage** image) {
    if (stream == nullptr || image == nullptr || !stream->isReadable()) return InvalidParameter;
    QImageReader reader(stream);
    return decode(reader, image);
}

GpStatus GdipDisposeImage(GpImage* image) {
    delete image;
    return Ok;
}

GpStatus GdipGetImageDimension(GpImage* image, float* width, float* height) {
    if (image == nullptr || width == nullptr || height == nullptr) return InvalidParameter;
    *width = static_cast<float>(image->image.width());
    *height = static_cast<float>(image->image.height());
    return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, uint32_t* width) {
    if (image == nullptr || width == nullptr) return InvalidParameter;
    *width = static_cast<uint32_t>(image->image.width());
    return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, uint32_t* height) {
    if (image == nullptr || height == nullptr) return InvalidParameter;
    *height = static_cast<uint32_t>(image->image.height());
    return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    if (image == nullptr || format == nullptr) return InvalidParameter;
    *format = formatOf(image->image);
    return Ok;
}

// --- Bitmaps

GpStatus GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride,
                                   PixelFormat format, uint8_t* scan0, GpBitmap** bitmap) {
    if (bitmap == nullptr || !isStorageFormat(format) || width <= 0 || height <= 0)
        return InvalidParameter;
    if (!SurfaceWithinBudget(width, height)) return OutOfMemory;
    QImage image;
    if (scan0 != nullptr) {
        if (stride < width * 4 || stride % 4 != 0) return InvalidParameter;
        image = QImage(scan0, width, height, stride, qtFormat(format));
    } else {
        image = QImage(width, height, qtFormat(format));
        if (image.isNull()) return OutOfMemory;
        image.fill(0);
    }
    auto* created = new GpBitmap;
    created->image = std::move(image);
    created->callerPixels = scan0;
    *bitmap = created;
    return Ok;
}

GpStatus GdipCloneBitmapAreaI(int32_t x, int32_t y, int32_t width, int32_t height,
                              PixelFormat format, GpBitmap* source, GpBitmap** clone) {
    if (source == nullptr || clone == nullptr || !isStorageFormat(format) || width <= 0 ||
        height <= 0)
        return InvalidParameter;
    const QRect area(x, y, width, height);
    if (!source->image.rect().contains(area)) return InvalidParameter;
    QImage copy = convertedArea(source->image, area, qtFormat(format));
    if (copy.isNull()) return OutOfMemory;
    auto* created = new GpBitmap;
    created->image = std::move(copy);
    *clone = created;
    return Ok;
}

GpStatus GdipCreateBitmapFromHICON(const QImage& colour, const QImage& mask, GpBitmap** bitmap) {
    if (bitmap == nullptr || colour.isNull()) return InvalidParameter;
    if (!SurfaceWithinBudget(colour.width(), colour.height())) return OutOfMemory;
    const QImage c = colour.format() == QImage::Format_ARGB32_Premultiplied ||
                             colour.format() == QImage::Format_ARGB32
                         ? colour
                         : colour.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.isNull() ? QImage() : mask.convertToFormat(QImage::Format_Mono);
    QImage out(c.size(), QImage::Format_ARGB32);
    if (out.isNull()) return OutOfMemory;
    for (int y = 0; y < c.height(); ++y) {
        const auto* s = reinterpret_cast<const ARGB*>(c.constScanLine(y));
        const uchar* mline = !m.isNull() && y < m.height() ? m.constScanLine(y) : nullptr;
        auto* d = reinterpret_cast<ARGB*>(out.scanLine(y));
        for (int x = 0; x < c.width(); ++x) {
            const bool transparent =
                mline != nullptr && x < m.width() && ((mline[x >> 3] >> (7 - (x & 7))) & 1) != 0;
            d[x] = transparent ? 0u : (s[x] | 0xFF000000u);
        }
    }
    auto* created = new GpBitmap;
    created->image = std::move(out);
    *bitmap = created;
    return Ok;
}

GpStatus GdipCreateBitmapFromHBITMAP(QImage hbm, const QVector<QRgb>* palette, GpBitmap** bitmap) {
    if (bitmap == nullptr || hbm.isNull()) return InvalidParameter;
    if (!SurfaceWithinBudget(hbm.width(), hbm.height())) return OutOfMemory;
    QImage source = std::move(hbm);
    if (palette != nullptr && !palette->isEmpty() && source.colorCount() > 0) {
        QVector<QRgb> table = *palette;
        table.resize(source.colorCount());  // missing entries read as black
        source.setColorTable(table);
    }
    // 32-bit pixels are read as stored, their fourth byte ignored; other depths convert in Qt.
    const QImage::Format f = source.format();
    // A 32-bit image handed over whole is made opaque in place; one shared with others is copied
    // by the first write.
    QImage out = f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32 ||
                         f == QImage::Format_RGB32
                     ? std::move(source)
                     : source.convertToFormat(QImage::Format_ARGB32);
    out.reinterpretAsFormat(QImage::Format_ARGB32);
    if (out.isNull()) return OutOfMemory;
    // 32-bit rows lie one after the other.
    auto* d = reinterpret_cast<ARGB*>(out.bits());
    const qsizetype count = out.sizeInBytes() / 4;
    for (qsizetype i = 0; i < count; ++i) d[i] |= 0xFF000000u;
    auto* created = new GpBitmap;
    created->image = std::move(out);
    *bitmap = created;
    return Ok;
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, QImage* hbmReturn, ARGB background) {
    if (bitmap == nullptr || hbmReturn == nullptr) return InvalidParameter;
    const ARGB under = premultiplied(background);
    // Premultiplied pixels over nothing are what is asked for already: shared, not copied.
    if (under == 0 && bitmap->image.format() == QImage::Format_ARGB32_Premultiplied) {
        *hbmReturn = bitmap->image;
        return Ok;
    }
    QImage out =
        convertedArea(bitmap->image, bitmap->image.rect(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return OutOfMemory;
    if (under != 0) {
        for (int y = 0; y < out.height(); ++y) {
            auto* d = reinterpret_cast<ARGB*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                d[x] = pixels::blendPixel(under, d[x], QImage::Format_ARGB32_Premultiplied);
        }
    }
    *hbmReturn = std::move(out);
    return Ok;
}

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, uint32_t flags,
                            PixelFormat format, BitmapData* lockedData) {
    if (bitmap == nullptr || lockedData == nullptr || !isStorageFormat(format) ||
        (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0)
        return InvalidParameter;
    if (bitmap->locked) return WrongState;
    const QRect area =
        rect != nullptr ? QRect(rect->X, rect->Y, rect->Width, rect->Height) : bitmap->image.rect();
    if (area.isEmpty() || !bitmap->image.rect().contains(area)) return InvalidParameter;
    if (format == formatOf(bitmap->image)) {
        bitmap->lockBuffer = QImage();
        // A lock for reading leaves pixels shared with other bitmaps shared: no copy.
        lockedData->Scan0 =
            (flags & ImageLockModeWrite) != 0
                ? bitmap->image.scanLine(area.y()) + area.x() * 4
                : const_cast<uchar*>(bitmap->image.constScanLine(area.y())) + area.x() * 4;
        lockedData->Stride = static_cast<int32_t>(bitmap->image.bytesPerLine());
    } else {
        bitmap->lockBuffer = convertedArea(bitmap->image, area, qtFormat(format));
        if (bitmap->lockBuffer.isNull()) return OutOfMemory;
        lockedData->Scan0 = bitmap->lockBuffer.bits();
        lockedData->Stride = static_cast<int32_t>(bitmap->lockBuffer.bytesPerLine());
    }
    lockedData->Width = static_cast<uint32_t>(area.width());
    lockedData->Height = static_cast<uint32_t>(area.height());
    lockedData->PixelFormat = format;
    lockedData->Reserved = flags;
    bitmap->lockRect = GpRect{area.x(), area.y(), area.width(), area.height()};
    bitmap->locked = true;
    return Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedData) {
    if (bitmap == nullptr || lockedData == nullptr) return InvalidParameter;
    if (!bitmap->locked) return WrongState;
    // Writes through a lock of the storage format went straight into the pixels: a new cache key
    // tells every copy kept for drawing that they are out of date.
    if ((lockedData->Reserved & ImageLockModeWrite) != 0 && bitmap->lockBuffer.isNull())
        bitmap->image.detach();
    if ((lockedData->Reserved & ImageLockModeWrite) != 0 && !bitmap->lockBuffer.isNull()) {
        const QImage back =
            convertedArea(bitmap->lockBuffer, bitmap->lockBuffer.rect(), bitmap->image.format());
        const GpRect& r = bitmap->lockRect;
        for (int y = 0; y < r.Height; ++y)
            std::memcpy(bitmap->image.scanLine(r.Y + y) + r.X * 4, back.constScanLine(y),
                        static_cast<size_t>(r.Width) * 4);
    }
    bitmap->lockBuffer = QImage();
    bitmap->locked = false;
    return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int32_t x, int32_t y, ARGB* colour) {
    if (bitmap == nullptr || colour == nullptr || !bitmap->image.rect().contains(x, y))
        return InvalidParameter;
    const ARGB p = reinterpret_cast<const ARGB*>(bitmap->image.constScanLine(y))[x];
    *colour =
        bitmap->image.format() == QImage::Format_ARGB32_Premultiplied ? unpremultiplied(p) : p;
    return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int32_t x, int32_t y, ARGB colour) {
    if (bitmap == nullptr || !bitmap->image.rect().contains(x, y)) return InvalidParameter;
    reinterpret_cast<ARGB*>(bitmap->image.scanLine(y))[x] =
        bitmap->image.format() == QImage::Format_ARGB32_Premultiplied ? premultiplied(colour)
                                                                      : colour;
    return Ok;
}

// --- Drawing contexts

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
    if (image == nullptr || graphics == nullptr || image->image.isNull()) return InvalidParameter;
    auto* g = new GpGraphics;
    g->surface = &image->image;
    *graphics = g;
    return Ok;
}

GpStatus GdipCreateFromHDC(QImage* surface, GpGraphics** graphics) {
    if (surface == nullptr || graphics == nullptr || surface->isNull()) return InvalidParameter;
    const QImage::Format f = surface->format();
    if (f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied &&
        f != QImage::Format_RGB32)
        return InvalidParameter;
    auto* g = new GpGraphics;
    g->surface = surface;
    *graphics = g;
    return Ok;
}

GpStatus GdipCreateFromHDC(QPainter* surface, GpGraphics** graphics) {
    if (surface == nullptr || graphics == nullptr || !surface->isActive()) return InvalidParameter;
    auto* g = new GpGraphics;
    g->painter = surface;
    *graphics = g;
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    if (graphics != nullptr) finishPainting(graphics);
    delete graphics;
    return Ok;
}

GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
    if (graphics == nullptr || mode < InterpolationModeDefault ||
        mode > InterpolationModeHighQualityBicubic)
        return InvalidParameter;
    graphics->mode = mode;
    return Ok;
}

GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
    if (graphics == nullptr || mode == nullptr) return InvalidParameter;
    *mode = graphics->mode;
    return Ok;
}

namespace {

GpStatus combine(GpGraphics* graphics, const QTransform& op, MatrixOrder order) {
    if (graphics == nullptr || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
        return InvalidParameter;
    graphics->world = order == MatrixOrderAppend ? graphics->world * op : op * graphics->world;
    return Ok;
}

}  // namespace

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, float angle, MatrixOrder order) {
    if (!finite(angle)) return InvalidParameter;
    // Whole turns come off exactly, so that 450 degrees is the exact quarter turn that 90 is
    // (Qt's rotate makes multiples of 90 exact only within one turn).
    return combine(graphics, QTransform().rotate(std::fmod(static_cast<qreal>(angle), 360.0)),
                   order);
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, MatrixOrder order) {
    if (!finite(dx) || !finite(dy)) return InvalidParameter;
    return combine(graphics, QTransform::fromTranslate(dx, dy), order);
}

GpStatus GdipScaleWorldTransform(GpGraphics* graphics, float sx, float sy, MatrixOrder order) {
    if (!finite(sx) || !finite(sy)) return InvalidParameter;
    return combine(graphics, QTransform::fromScale(sx, sy), order);
}

GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
    if (graphics == nullptr) return InvalidParameter;
    graphics->world.reset();
    return Ok;
}

GpStatus GdipGetWorldTransform(GpGraphics* graphics, QTransform* transform) {
    if (graphics == nullptr || transform == nullptr) return InvalidParameter;
    *transform = graphics->world;
    return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB colour) {
    if (graphics == nullptr) return InvalidParameter;
    finishPainting(graphics);
    if (graphics->surface != nullptr) {
        QImage& s = *graphics->surface;
        const ARGB value = s.format() == QImage::Format_ARGB32_Premultiplied ? premultiplied(colour)
                           : s.format() == QImage::Format_RGB32 ? (colour | 0xFF000000u)
                                                                : colour;
        s.fill(value);
        return Ok;
    }
    QPainter& p = *graphics->painter;
    p.save();
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), QColor::fromRgba(colour));
    p.restore();
    return Ok;
}

GpStatus GdipGetPainter(GpGraphics* graphics, QPainter** painter) {
    if (graphics == nullptr || painter == nullptr) return InvalidParameter;
    finishPainting(graphics);
    if (graphics->surface != nullptr) {
        graphics->ownPainter = std::make_unique<QPainter>();
        if (!graphics->ownPainter->begin(graphics->surface)) {
            graphics->ownPainter.reset();
            return GenericError;
        }
        graphics->ownPainter->setRenderHints(QPainter::Antialiasing |
                                             QPainter::SmoothPixmapTransform);
        graphics->ownPainter->setTransform(graphics->world);
        *painter = graphics->ownPainter.get();
        return Ok;
    }
    graphics->painter->save();
    graphics->painterSaved = true;
    graphics->painter->setTransform(graphics->world, true);
    *painter = graphics->painter;
    return Ok;
}

namespace {

// Beyond this shift no surface has anything to copy.
constexpr double FarShift = 1 << 30;

// The source's pixels premultiplied, through the attributes when there are any.
struct PreparedSource {
    QImage image;
    QPoint origin;             // where image's (0, 0) lies in the source image
    bool lasting = false;      // image is kept (or the caller's own lasting image), so that what
                               // the resampler derives from it may be kept too
    bool usesScratch = false;  // image borrows the thread's working buffer
};

// False when there is no memory for the copy.
bool prepareSource(const QImage& stored, const void* callerPixels, const QRect& pixels,
                   const GpImageAttributes* attributes, PreparedSource& result) {
    // A caller's buffer may change behind Qt's back: nothing made from it is kept.
    const bool keepable = stored.constBits() != callerPixels;
    QImage& prepared = result.image;
    bool& usesScratch = result.usesScratch;
    // Working copies of card-sized pictures live in one buffer kept by the thread: a table draws
    // many of them, and fresh heap blocks for each cost more than the pixel work.
    auto workingImage = [&usesScratch](QSize size) {
        constexpr qsizetype ScratchPixels = 1 << 20;
        thread_local std::vector<ARGB> scratch;
        const qsizetype needed = qsizetype{size.width()} * size.height();
        if (needed > ScratchPixels) return QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (static_cast<qsizetype>(scratch.size()) < needed)
            scratch.resize(static_cast<size_t>(needed));
        usesScratch = true;
        return QImage(reinterpret_cast<uchar*>(scratch.data()), size.width(), size.height(),
                      size.width() * 4, QImage::Format_ARGB32_Premultiplied);
    };
    QPoint& origin = result.origin;
    const bool recolour =
        attributes != nullptr && (attributes->keyEnabled || attributes->matrixEnabled);
    const bool singleKey =
        recolour && !attributes->matrixEnabled &&
        (attributes->keyLow & 0x00FFFFFFu) == (attributes->keyHigh & 0x00FFFFFFu);
    // The straight picture premultiplied, keyed on one colour or not at all: made once and kept
    // for the next draw of the same pixels with the same key.
    const bool premultiplying =
        singleKey ? stored.format() == QImage::Format_ARGB32
                  : !recolour && stored.format() != QImage::Format_ARGB32_Premultiplied;
    const PreparedKey preparedKey{stored.cacheKey(), stored.format(), pixels, singleKey,
                                  singleKey ? attributes->keyLow & 0x00FFFFFFu : 0u};
    bool& lasting = result.lasting;
    if (premultiplying && keepable && keptPrepared().find(preparedKey, prepared)) {
        origin = pixels.topLeft();
        lasting = true;
    } else if (premultiplying) {
        // Kept copies own their pixels; the others borrow the thread's working buffer.
        const bool keep = keepable && qsizetype{pixels.width()} * pixels.height() * 4 <=
                                          pixels::KeptImages<PreparedKey>::LargestKept;
        prepared = keep ? QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied)
                        : workingImage(pixels.size());
        if (prepared.isNull()) return false;
        // Whole rows of both images lie one after the other: one run over all of them, since a
        // picture made tall and thin has millions of rows.
        const bool oneRun = pixels.width() == stored.width() &&
                            stored.bytesPerLine() == qsizetype{stored.width()} * 4 &&
                            prepared.bytesPerLine() == qsizetype{pixels.width()} * 4;
        const int runs = oneRun ? 1 : pixels.height();
        const int runLength = oneRun ? pixels.width() * pixels.height() : pixels.width();
        const auto* first =
            reinterpret_cast<const ARGB*>(stored.constScanLine(pixels.y())) + pixels.x();
        auto* into = reinterpret_cast<ARGB*>(prepared.bits());
        const qsizetype inStep = stored.bytesPerLine() / 4, outStep = prepared.bytesPerLine() / 4;
        for (int run = 0; run < runs; ++run) {
            const ARGB* in = first + run * inStep;
            ARGB* out = into + run * outStep;
            if (singleKey)
                pixels::premultiplyKeyedRow(in, out, runLength, attributes->keyLow);
            else
                pixels::premultiplyRow(in, out, runLength);
        }
        if (keep) keptPrepared().keep(preparedKey, prepared);
        origin = pixels.topLeft();
        lasting = keep;
    } else if (recolour) {
        // One working copy: made straight, recoloured and premultiplied again in place.
        QImage straight = convertedArea(stored, pixels, QImage::Format_ARGB32);
        if (straight.isNull()) return false;
        applyAttributes(straight, *attributes);
        auto* line = reinterpret_cast<ARGB*>(straight.bits());
        for (int y = 0; y < straight.height(); ++y, line += straight.bytesPerLine() / 4)
            pixels::premultiplyRow(line, line, straight.width());
        straight.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        prepared = std::move(straight);
        origin = pixels.topLeft();
    } else {
        prepared = stored;  // premultiplied already: shared, not copied
        lasting = keepable;
    }
    return !prepared.isNull();
}

// Draws local of prepared into an image surface: a whole-pixel copy, our bicubic resampler or
// QPainter's filters.
GpStatus drawOnImage(QImage& target, const QImage& prepared, const QRectF& local,
                     const QTransform& toDevice, InterpolationMode mode, bool integerCopy,
                     bool bicubic, bool lasting) {
    if (integerCopy) {
        // Whole pixels only: the pixels whose centres lie inside the source rectangle.
        const QRect inside(QPoint(static_cast<int>(std::ceil(local.left() - 0.5)),
                                  static_cast<int>(std::ceil(local.top() - 0.5))),
                           QPoint(static_cast<int>(std::ceil(local.right() - 0.5)) - 1,
                                  static_cast<int>(std::ceil(local.bottom() - 0.5)) - 1));
        blendCopy(target, prepared, inside.intersected(prepared.rect()),
                  static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
    } else if (bicubic) {
        if (!resample::drawBicubic(target, prepared, local, toDevice, lasting))
            return ValueOverflow;
    } else {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform, mode != InterpolationModeNearestNeighbor);
        p.setTransform(toDevice);
        p.drawImage(local, prepared, local);
    }
    return Ok;
}

// Draws local of prepared through a caller's painter; the bicubic resampler draws into a layer of
// the covered device rectangle first, which the painter is then handed.
GpStatus drawOnPainter(QPainter& p, QImage prepared, const QRectF& local,
                       const QTransform& toDevice, InterpolationMode mode, bool integerCopy,
                       bool bicubic, bool lasting, bool usesScratch) {
    if (usesScratch)
        prepared = prepared.copy();  // a painter may keep what it is given beyond this call
    p.save();
    if (bicubic && !integerCopy) {
        // Resample into a layer of the covered device rectangle, then hand the layer to the
        // painter.
        const QRectF covered = toDevice.mapRect(local);
        const bool far =
            std::fabs(covered.left()) >= FarShift || std::fabs(covered.right()) >= FarShift ||
            std::fabs(covered.top()) >= FarShift || std::fabs(covered.bottom()) >= FarShift;
        const QRect box = far ? QRect(0, 0, 1 << 30, 1 << 30) : covered.toAlignedRect();
        if (!SurfaceWithinBudget(box.width(), box.height())) {
            p.restore();
            return box.isEmpty() ? Ok : OutOfMemory;
        }
        QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull()) {
            p.restore();
            return OutOfMemory;
        }
        layer.fill(0);
        const bool drawn = resample::drawBicubic(
            layer, prepared, local, toDevice * QTransform::fromTranslate(-box.x(), -box.y()),
            lasting);
        if (drawn) p.drawImage(box.topLeft(), layer);
        p.restore();
        return drawn ? Ok : ValueOverflow;
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform,
                        !integerCopy && mode != InterpolationModeNearestNeighbor);
        p.setTransform(toDevice, true);
        p.drawImage(local, prepared, local);
    }
    p.restore();
    return Ok;
}

}  // namespace

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstX, float dstY,
                               float dstWidth, float dstHeight, float srcX, float srcY,
                               float srcWidth, float srcHeight, GpUnit srcUnit,
                               const GpImageAttributes* attributes) {
    if (graphics == nullptr || image == nullptr || image->image.isNull() || srcUnit != UnitPixel)
        return InvalidParameter;
    for (float v : {dstX, dstY, dstWidth, dstHeight, srcX, srcY, srcWidth, srcHeight})
        if (!finite(v)) return InvalidParameter;
    if (srcWidth <= 0.0f || srcHeight <= 0.0f) return InvalidParameter;
    if (dstWidth == 0.0f || dstHeight == 0.0f) return Ok;
    finishPainting(graphics);

    // Only the part of the source rectangle that lies on the image is drawn.
    const QRectF src =
        QRectF(srcX, srcY, srcWidth, srcHeight).intersected(QRectF(image->image.rect()));
    if (src.isEmpty()) return Ok;
    const QRect pixels = src.toAlignedRect();

    PreparedSource source;
    if (!prepareSource(image->image, image->callerPixels, pixels, attributes, source))
        return OutOfMemory;
    QImage& prepared = source.image;
    const QPoint origin = source.origin;
    const bool lasting = source.lasting;
    const QRectF local = src.translated(-origin);

    // Source pixel space to world to device.
    const double sx = static_cast<double>(dstWidth) / srcWidth,
                 sy = static_cast<double>(dstHeight) / srcHeight;
    const double shiftX = static_cast<double>(srcX) - origin.x(),
                 shiftY = static_cast<double>(srcY) - origin.y();
    const QTransform srcToDst(sx, 0, 0, sy, dstX - shiftX * sx, dstY - shiftY * sy);
    const QTransform toDevice = srcToDst * graphics->world;
    // Checked before any of it becomes a pixel position: a matrix that overflowed draws nothing,
    // and a whole-pixel shift beyond any surface has nothing to copy.
    for (double e : {toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), toDevice.dx(),
                     toDevice.dy()})
        if (!std::isfinite(e)) return InvalidParameter;

    const bool integerCopy = toDevice.type() <= QTransform::TxTranslate &&
                             toDevice.dx() == std::floor(toDevice.dx()) &&
                             toDevice.dy() == std::floor(toDevice.dy());
    if (integerCopy &&
        (std::fabs(toDevice.dx()) >= FarShift || std::fabs(toDevice.dy()) >= FarShift))
        return Ok;
    const InterpolationMode mode = graphics->mode;
    const bool bicubic = mode == InterpolationModeHighQualityBicubic ||
                         mode == InterpolationModeHighQuality || mode == InterpolationModeBicubic;

    if (graphics->surface != nullptr)
        return drawOnImage(*graphics->surface, prepared, local, toDevice, mode, integerCopy,
                           bicubic, lasting);

    return drawOnPainter(*graphics->painter, prepared, local, toDevice, mode, integerCopy, bicubic,
                         lasting, source.usesScratch);
}

// --- Image attributes

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
    if (attributes == nullptr) return InvalidParameter;
    *attributes = new GpImageAttributes;
    return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
    delete attributes;
    return Ok;
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, ColorAdjustType type,
                                         bool enableFlag, ARGB colourLow, ARGB colourHigh) {
    if (attributes == nullptr || type != ColorAdjustTypeDefault) return InvalidParameter;
    attributes->keyEnabled = enableFlag;
    attributes->keyLow = colourLow;
    attributes->keyHigh = colourHigh;
    return Ok;
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type,
                                           bool enableFlag, const ColorMatrix* colourMatrix,
                                           const ColorMatrix*, ColorMatrixFlags flags) {
    if (attributes == nullptr || type != ColorAdjustTypeDefault || flags != ColorMatrixFlagsDefault)
        return InvalidParameter;
    if (enableFlag && colourMatrix == nullptr) return InvalidParameter;
    attributes->matrixEnabled = enableFlag;
    if (enableFlag) attributes->matrix = *colourMatrix;
    return Ok;
}

void ImageDisposer::operator()(GpImage* image) const noexcept { GdipDisposeImage(image); }
void ImageDisposer::operator()(GpBitmap* bitmap) const noexcept { GdipDisposeImage(bitmap); }
void GraphicsDeleter::operator()(GpGraphics* graphics) const noexcept {
    GdipDeleteGraphics(graphics);
}
void ImageAttributesDisposer::operator()(GpImageAttributes* attributes) const noexcept {
    GdipDisposeImageAttributes(attributes);
}

}  // namespace alphaimage::gdip

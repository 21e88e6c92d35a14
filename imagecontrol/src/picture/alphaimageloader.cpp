#include "alphaimage/alphaimageloader.h"
#include "picture/guardedstep.h"
#include "picture/loader_private.h"

#include "picture/bitmap.h"
#include "picture/decode.h"
#include "picture/draw.h"
#include "picture/premultiplied_twin.h"
#include "picture/sharedpixels.h"
#include "picture/vector_bitmap.h"
#include "pixels/budget.h"
#include "pixels/pixel_math.h"
#include "pixels/units.h"
#include "resample/bicubic.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace alphaimage {

namespace {

// Statuses of the frame decoder (negative 32-bit numbers, as the imaging platform reports them).
constexpr int32_t status(uint32_t bits) { return static_cast<int32_t>(bits); }
constexpr int32_t StatusFileNotFound = status(0x80070002u);
constexpr int32_t StatusAccessDenied = status(0x80070005u);
constexpr int32_t StatusInvalidArgument = status(0x80070057u);
constexpr int32_t StatusNoDecoder = status(0x88982F50u);
constexpr int32_t StatusBadImage = status(0x88982F60u);
constexpr int32_t StatusFrameMissing = status(0x88982F62u);
constexpr int32_t StatusTooLarge = status(0x88982F8Cu);

// The texts are English in the source; a program installs a catalogue for its own language.
QString statusText(int32_t number) {
    QString text;
    switch (number) {
        case StatusFileNotFound:
            text = QCoreApplication::translate("AlphaImage",
                                               "The system cannot find the file specified");
            break;
        case StatusAccessDenied:
            text = QCoreApplication::translate("AlphaImage", "Access is denied");
            break;
        case StatusInvalidArgument:
            text = QCoreApplication::translate("AlphaImage", "The parameter is incorrect");
            break;
        case StatusNoDecoder:
            text = QCoreApplication::translate("AlphaImage",
                                               "No decoder was found for this image format");
            break;
        case StatusBadImage:
            text = QCoreApplication::translate("AlphaImage",
                                               "The image data is corrupt or incomplete");
            break;
        case StatusFrameMissing:
            text = QCoreApplication::translate("AlphaImage",
                                               "The requested frame of the image is missing");
            break;
        case StatusTooLarge:
            text = QCoreApplication::translate("AlphaImage", "The image is too large");
            break;
        default:
            text = QCoreApplication::translate("AlphaImage", "The image could not be processed");
            break;
    }
    return QStringLiteral("%1 (0x%2)")
        .arg(text)
        .arg(static_cast<uint32_t>(number), 8, 16, QLatin1Char('0'));
}

// Whether a 64-bit value fits a signed 32-bit number, as a rounded target size must.
bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A surface made without pvCreateDib's guard (preparation fills its own header), every pixel the
// given value.
bool makeSurface(int32_t width, int32_t height, QImage& surface, uint32_t pixel = 0) {
    if (!pixels::SurfaceWithinBudget(width, height)) return false;
    QImage made(width, height, QImage::Format_ARGB32_Premultiplied);
    if (made.isNull()) return false;
    made.fill(pixel);
    surface = std::move(made);
    return true;
}

// The 1-bit mask of a loaded icon: set (transparent) where the pixel's alpha is 0, so that an image
// without any alpha still shows as transparent where the mask path takes over.
QImage maskFromAlpha(const QImage& premultiplied) {
    QImage mask(premultiplied.size(), QImage::Format_Mono);
    if (mask.isNull()) return mask;
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    // QImage::width() is an out-of-line call: asked once, not once a pixel.
    const int width = premultiplied.width();
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(premultiplied.constScanLine(y));
        uchar* m = mask.scanLine(y);
        for (int x = 0; x < width; ++x)
            if ((s[x] >> 24) == 0) m[x >> 3] = static_cast<uchar>(m[x >> 3] | (0x80 >> (x & 7)));
    }
    return mask;
}

}  // namespace

// One frame of an open decoder, the next it reads; decoded when its pixels are copied.
class AlphaImageLoaderPrivate::WicFrame {
public:
    explicit WicFrame(QImageReader& r) : reader(r) {}
    // The frame's size, from its header or, without one, by decoding the frame now.
    QSize sourceSize();
    // The frame's pixels premultiplied into dib, through our bicubic scaler when the size changes
    // from (sw, sh) to (w, h).
    void copyInto(QImage& dib, float sw, float sh, float w, float h);

    QImageReader& reader;
    QImage decoded;  // the frame, once decoded
};

GuardFailure::GuardFailure(int32_t number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number) {}

void pvRaiseOnFailure(int32_t statusNumber) {
    if (statusNumber < 0) throw GuardFailure(statusNumber, statusText(statusNumber));
}

void pvRaiseOverBudget() { pvRaiseOnFailure(StatusTooLarge); }

void pvRequireSurface(int64_t width, int64_t height) {
    if (width > 0 && height > 0 && !pixels::SurfaceWithinBudget(width, height)) pvRaiseOverBudget();
}

AlphaImageLoader::AlphaImageLoader() : m_d(std::make_unique<AlphaImageLoaderPrivate>()) {}
AlphaImageLoader::~AlphaImageLoader() = default;

QString AlphaImageLoader::LastError() const { return m_d->m_lastError; }

void AlphaImageLoader::SetDevicePixelRatio(qreal ratio) { m_d->m_devicePixelRatio = ratio; }

void AlphaImageLoaderPrivate::pvReportError(const std::exception& failure) {
    const QString description = QString::fromStdString(failure.what());
    if (description == m_lastError) return;
    m_lastError = description;
    if (host != nullptr) host->LastErrorChanged();
}

bool AlphaImageLoaderPrivate::pvCreateDib(int32_t W, int32_t H, QImage& dib) {
    return pvGuarded([&]() -> bool {
        qint32 imageBytes = 0;
        if (!pixels::SurfaceBytes32(W, H, imageBytes))
            throw GuardFailure(ErrOverflow, QCoreApplication::translate("AlphaImage", "Overflow"));
        pvRequireSurface(W, H);
        return makeSurface(W, H, dib);
    });
}

namespace {

// "img/card.png" with factor 2 gives "img/card@2x.png"; a name without an extension gets the
// suffix at its end.
QString withFactor(const QString& fileName, int factor) {
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1) dot = fileName.size();
    return fileName.left(dot) + QStringLiteral("@%1x").arg(factor) + fileName.mid(dot);
}

bool validRatio(qreal ratio) { return ratio >= 1.0 && ratio <= 8.0; }

}  // namespace

QString AlphaImageLoaderPrivate::pvBestResolution(const QString& fileName, qreal& ratio) const {
    ratio = 1.0;
    const qreal wanted = pvLoadRatio();
    if (!(wanted > 1.0) || !validRatio(wanted) || fileName.isEmpty()) return fileName;
    // The smallest factor that is enough, then the largest that is not: a picture brought down
    // to the screen stays sharper than one blown up.
    const int enough = static_cast<int>(std::ceil(wanted - 1e-6));
    std::vector<int> factors;
    for (int f = enough; f <= 3; ++f) factors.push_back(f);
    for (int f = std::min(enough - 1, 3); f >= 2; --f) factors.push_back(f);
    for (const int factor : factors) {
        QString candidate = withFactor(fileName, factor);
        if (QFileInfo(candidate).isFile()) {
            ratio = factor;
            return candidate;
        }
    }
    return fileName;
}

PictureRef AlphaImageLoader::GdipLoadPicture(const QString& fileName, int32_t targetWidth,
                                             int32_t targetHeight) {
    AlphaImageLoaderPrivate& d = *m_d;
    // A picture decoded from a scalable file keeps the file's bytes, to be drawn again from its
    // vectors at the size it is shown.
    const auto load = [&](imaging::Decoded decoded, qreal ratio) {
        PictureRef picture =
            d.pvLoadPicture(std::move(decoded.image), nullptr, static_cast<float>(targetWidth),
                            static_cast<float>(targetHeight), ratio);
        imaging::keepScalableFile(picture, decoded.vectors, imaging::LoadedPixels::AsDecoded);
        return picture;
    };
    return d.pvGuarded([&]() -> PictureRef {
        qreal ratio = 1.0;
        const QString best = d.pvBestResolution(fileName, ratio);
        if (ratio != 1.0) {
            imaging::Decoded decoded = imaging::decodeFile(best);
            if (decoded.status == imaging::DecodeStatus::OverBudget) pvRaiseOverBudget();
            if (decoded.status == imaging::DecodeStatus::Ok) return load(std::move(decoded), ratio);
        }
        // No higher resolution beside it: a scalable file is drawn at the smallest factor that
        // is enough for the screen, from its vectors. Beyond the budget at that size, or a file
        // of fixed pixels, it is read as on a 1x screen.
        if (const qreal wanted = d.pvLoadRatio();
            ratio == 1.0 && wanted > 1.0 && validRatio(wanted)) {
            const int factor = static_cast<int>(std::ceil(wanted - 1e-6));
            imaging::Decoded drawn = imaging::decodeFileScaled(fileName, factor);
            if (drawn.status == imaging::DecodeStatus::Ok) return load(std::move(drawn), factor);
        }
        // No higher resolution, or a broken one: the named file, as on a 1x screen.
        imaging::Decoded decoded = imaging::decodeFile(fileName);
        if (decoded.status == imaging::DecodeStatus::OverBudget) pvRaiseOverBudget();
        if (decoded.status != imaging::DecodeStatus::Ok) return nullptr;
        return load(std::move(decoded), 1.0);
    });
}

PictureRef AlphaImageLoader::GdipLoadPictureArray(const QByteArray& bytes, int32_t targetWidth,
                                                  int32_t targetHeight, qreal devicePixelRatio) {
    AlphaImageLoaderPrivate& d = *m_d;
    return d.pvGuarded([&]() -> PictureRef {
        if (!validRatio(devicePixelRatio))
            throw GuardFailure(
                ErrInvalidCall,
                QCoreApplication::translate("AlphaImage", "Invalid procedure call or argument"));
        if (bytes.isEmpty())
            throw GuardFailure(ErrSubscriptOutOfRange,
                               QCoreApplication::translate("AlphaImage", "Index out of range"));
        QByteArray copy = bytes;  // the stream reads our own copy; the caller's array stays free
        QBuffer stream(&copy);
        if (!stream.open(QIODevice::ReadOnly)) return nullptr;
        imaging::Decoded decoded = imaging::decodeStream(&stream);
        if (decoded.status == imaging::DecodeStatus::OverBudget) pvRaiseOverBudget();
        if (decoded.status != imaging::DecodeStatus::Ok) return nullptr;
        PictureRef picture =
            d.pvLoadPicture(std::move(decoded.image), nullptr, static_cast<float>(targetWidth),
                            static_cast<float>(targetHeight), devicePixelRatio);
        imaging::keepScalableFile(picture, decoded.vectors, imaging::LoadedPixels::AsDecoded);
        return picture;
    });
}

PictureRef AlphaImageLoader::WicLoadPicture(const QString& fileName, int32_t targetWidth,
                                            int32_t targetHeight, int32_t frameIndex) {
    qreal ratio = 1.0;
    const QString best = m_d->pvBestResolution(fileName, ratio);
    return m_d->pvWicLoad(&best, nullptr, targetWidth, targetHeight, frameIndex, ratio);
}

PictureRef AlphaImageLoader::WicLoadPictureArray(const QByteArray& bytes, int32_t targetWidth,
                                                 int32_t targetHeight, int32_t frameIndex,
                                                 qreal devicePixelRatio) {
    return m_d->pvWicLoad(nullptr, &bytes, targetWidth, targetHeight, frameIndex, devicePixelRatio);
}

PictureRef AlphaImageLoaderPrivate::pvWicLoad(const QString* fileName, const QByteArray* buffer,
                                              int32_t targetWidth, int32_t targetHeight,
                                              int32_t frameIndex, qreal ratio) {
    return pvGuarded([&]() -> PictureRef {
        if (!validRatio(ratio))
            throw GuardFailure(
                ErrInvalidCall,
                QCoreApplication::translate("AlphaImage", "Invalid procedure call or argument"));
        if (!m_imagingFactory) m_imagingFactory = ImagingFactory{0x237};

        // The decoder: a reader over the file or over a stream on our copy of the bytes.
        QByteArray copy;
        QBuffer stream;
        QImageReader reader;
        reader.setAllocationLimit(static_cast<int>(pixels::MaxPicturePixels * 4 / (1024 * 1024)));
        if (fileName != nullptr) {
            const QFileInfo info(*fileName);
            if (fileName->isEmpty() || !info.exists()) pvRaiseOnFailure(StatusFileNotFound);
            if (!info.isFile() || !info.isReadable()) pvRaiseOnFailure(StatusAccessDenied);
            reader.setFileName(*fileName);
        } else {
            if (buffer->isEmpty())
                throw GuardFailure(ErrSubscriptOutOfRange,
                                   QCoreApplication::translate("AlphaImage", "Index out of range"));
            copy = *buffer;
            stream.setBuffer(&copy);
            if (!stream.open(QIODevice::ReadOnly)) return nullptr;
            reader.setDevice(&stream);
        }
        reader.setDecideFormatFromContent(true);
        // A scalable file is read whole and decoded from what was read, so that the bytes kept
        // to draw it again from its vectors are the very ones decoded.
        const bool scalable = reader.format() == "svg" || reader.format() == "svgz";
        if (scalable && fileName != nullptr) {
            QFile file(*fileName);
            if (!file.open(QIODevice::ReadOnly)) pvRaiseOnFailure(StatusAccessDenied);
            copy = file.readAll();
            if (file.error() != QFileDevice::NoError) pvRaiseOnFailure(StatusBadImage);
            stream.setBuffer(&copy);
            if (!stream.open(QIODevice::ReadOnly)) return nullptr;
            reader.setDevice(&stream);
            reader.setDecideFormatFromContent(true);
        }
        if (!reader.canRead()) pvRaiseOnFailure(StatusNoDecoder);
        // Before any frame is decoded, the frames before the one asked for included.
        if (!imaging::HeaderWithinBudget(reader.device())) pvRaiseOverBudget();

        // Still images report no count or 1.
        const int32_t count = std::max(1, reader.imageCount());
        if (frameIndex >= count) return nullptr;
        if (frameIndex < 0) pvRaiseOnFailure(StatusInvalidArgument);
        if (frameIndex > 0 && !reader.jumpToImage(frameIndex)) {
            // Some decoders (GIF) cannot jump to a frame but reach every one by reading those
            // before it; the reader still stands at the first frame.
            QImage skipped;
            for (int32_t i = 0; i < frameIndex; ++i)
                if (!reader.read(&skipped)) pvRaiseOnFailure(StatusFrameMissing);
        }

        WicFrame frame(reader);
        PictureRef picture = pvLoadPicture(QImage(), &frame, static_cast<float>(targetWidth),
                                           static_cast<float>(targetHeight), ratio);
        if (scalable)
            imaging::keepScalableFile(picture, copy, imaging::LoadedPixels::ThroughStraight);
        return picture;
    });
}

QSize AlphaImageLoaderPrivate::WicFrame::sourceSize() {
    const QIODevice* device = reader.device();
    const qint64 fileBytes = device != nullptr ? device->size() : -1;
    QSize size = reader.size();
    if (!size.isValid()) {
        // No size in the header: decode now to learn it.
        if (!reader.read(&decoded)) pvRaiseOnFailure(StatusBadImage);
        size = decoded.size();
    }
    if (!pixels::DecodeWithinBudget(size, fileBytes)) pvRaiseOverBudget();
    return size;
}

void AlphaImageLoaderPrivate::WicFrame::copyInto(QImage& dib, float sw, float sh, float w,
                                                 float h) {
    if (decoded.isNull()) {
        const QSize header = reader.size();
        if (header.isValid()) pvRequireSurface(header.width(), header.height());
        if (!reader.read(&decoded)) pvRaiseOnFailure(StatusBadImage);
    }
    QImage premultiplied = decoded.convertToFormat(QImage::Format_ARGB32);
    if (premultiplied.isNull()) pvRaiseOnFailure(StatusBadImage);
    for (int y = 0; y < premultiplied.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(premultiplied.scanLine(y));
        pixels::premultiplyRow(line, line, premultiplied.width());
    }
    premultiplied.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF from(premultiplied.size());
    const int W = dib.width(), H = dib.height();
    if (std::fabs(sw - w) > 0.0001f || std::fabs(sh - h) > 0.0001f || from != QSizeF(W, H)) {
        if (!resample::drawBicubic(dib, premultiplied, QRectF(QPointF(0, 0), from),
                                   QTransform::fromScale(W / from.width(), H / from.height())))
            pvRaiseOverBudget();
    } else {
        for (int y = 0; y < H; ++y)
            std::memcpy(dib.scanLine(y), premultiplied.constScanLine(y),
                        static_cast<size_t>(W) * 4);
    }
}

PictureRef AlphaImageLoaderPrivate::pvLoadPicture(QImage image, WicFrame* frame, float w, float h,
                                                  qreal ratio) {
    return pvGuarded([&]() -> PictureRef {
        // Source size: the decoded image, or the frame's header.
        QSizeF source;
        if (!image.isNull())
            source = image.size();
        else if (frame != nullptr)
            source = frame->sourceSize();
        else
            return nullptr;
        const auto sw = static_cast<float>(source.width()),
                   sh = static_cast<float>(source.height());

        // The target-size rule: a width or height of (about) 0 keeps the image's own. A target
        // counts in pixels of the picture's size, of which the image holds ratio each way.
        if (ratio != 1.0) {
            w = static_cast<float>(w * ratio);
            h = static_cast<float>(h * ratio);
        }
        if (std::fabs(w) < 0.0001f) w = sw;
        if (std::fabs(h) < 0.0001f) h = sh;
        const double roundedW = std::nearbyint(static_cast<double>(w)),
                     roundedH = std::nearbyint(static_cast<double>(h));
        if (!fitsInt32(static_cast<int64_t>(std::clamp(roundedW, -3e9, 3e9))) ||
            !fitsInt32(static_cast<int64_t>(std::clamp(roundedH, -3e9, 3e9))))
            throw GuardFailure(ErrOverflow, QCoreApplication::translate("AlphaImage", "Overflow"));
        const auto W = static_cast<int32_t>(roundedW), H = static_cast<int32_t>(roundedH);

        QImage dib;
        if (!pvCreateDib(W, H, dib)) return nullptr;

        if (!image.isNull()) {
            const std::optional<imaging::Canvas> canvas = imaging::canvasOn(dib);
            if (!canvas) return nullptr;
            const imaging::DrawStatus drawn = imaging::drawImage(
                *canvas, image, QRectF(0.0f, 0.0f, w, h), QRectF(0.0f, 0.0f, sw, sh));
            if (drawn == imaging::DrawStatus::OverBudget) pvRaiseOverBudget();
            if (drawn != imaging::DrawStatus::Ok) return nullptr;
        } else {
            // Copy the frame's pixels, premultiplied, through our bicubic scaler when the size
            // changes.
            frame->copyInto(dib, sw, sh, w, h);
        }
        image = QImage();  // the decoded image is not kept past the load

        const QImage mask = maskFromAlpha(dib);
        if (mask.isNull()) return nullptr;
        return PictureObject::CreateIcon(dib, mask, ratio);
    });
}

namespace {

// Premultiplied pixels with real alpha become straight, converted in place in a buffer of our own.
QImage straightInPlace(QImage& pixels, int32_t W, int32_t H) {
    // W x H rows of 32 bits lie one after the other.
    auto* line = reinterpret_cast<pixels::ARGB*>(pixels.bits());
    for (int64_t i = 0; i < int64_t{W} * H; ++i) line[i] = pixels::unpremultiplied(line[i]);
    pixels.reinterpretAsFormat(QImage::Format_ARGB32);
    return std::move(pixels);
}

// An icon's W x H bitmap: its own premultiplied pixels made straight where they carry alpha,
// otherwise the colour image through its mask. Null on failure.
QImage iconBitmap(const PictureRef& p, int32_t W, int32_t H, int64_t byteCount) {
    const QImage& colour = p->IconColour();
    if (colour.isNull() || p->IconMask().isNull()) return {};
    // The icon's own pixels when they are the W x H rows read; otherwise a copy of them.
    const bool asRead = colour.size() == QSize(W, H) &&
                        colour.format() == QImage::Format_ARGB32_Premultiplied &&
                        colour.bytesPerLine() == qsizetype{W} * 4;
    QImage buffer = asRead ? colour : QImage();
    if (!asRead) {
        if (!makeSurface(W, H, buffer)) return {};
        const int rows = std::min(H, colour.height());
        const auto rowBytes = static_cast<size_t>(std::min(W, colour.width())) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(buffer.scanLine(y), colour.constScanLine(y), rowBytes);
    }
    if (!pvBufferHasAlpha(buffer.constBits(), byteCount))
        return imaging::bitmapFromIcon(colour, p->IconMask());
    // Pixels we do not own are copied once, straight; our own copy is converted in place.
    return asRead ? imaging::convertedArea(buffer, QRect(0, 0, W, H), QImage::Format_ARGB32)
                  : straightInPlace(buffer, W, H);
}

// Any other picture rendered into a W x H surface filled with the key colour (mask, -1 for none):
// straight where the rendering left alpha, otherwise an opaque platform bitmap. Null on failure.
QImage renderedBitmap(const PictureRef& p, int32_t mask, int32_t W, int32_t H, int64_t byteCount) {
    // A solid fill of the plain colour leaves the alpha bytes 0, as a device fill does.
    const auto bgr = mask != -1 ? static_cast<uint32_t>(pvTranslateColor(mask)) : 0u;
    QImage dib;
    if (!makeSurface(W, H, dib, (bgr & 0xFFu) << 16 | (bgr & 0xFF00u) | (bgr >> 16 & 0xFFu)))
        return {};
    p->Render(dib, 0, 0, W, H, 0, p->Height(), p->Width(), -p->Height());
    if (pvBufferHasAlpha(dib.constBits(), byteCount)) return straightInPlace(dib, W, H);
    return p->Type() == PictureObject::Bitmap
               ? imaging::bitmapFromPlatform(p->BitmapImage(), &p->hPal())
               : imaging::bitmapFromPlatform(std::move(dib), nullptr);
}

}  // namespace

bool AlphaImageLoaderPrivate::pvPreparePicture(const PictureRef& p, int32_t mask,
                                               QImage& pictureBitmap,
                                               std::optional<uint32_t>& pictureKey) {
    return pvGuarded([&]() -> bool {
        if (!p || p->Handle() == 0) {
            pictureBitmap = QImage();
            pictureKey.reset();
            return true;
        }
        // A picture already prepared with the same colour and scale is taken as it was made.
        const int32_t effectiveMask =
            p->Type() == PictureObject::Metafile || p->Type() == PictureObject::EnhancedMetafile
                ? 0x00FF00FF
                : mask;
        const sharedpixels::PreparedSettings settings{
            effectiveMask == -1 ? -1 : pvTranslateColor(effectiveMask), ScreenTwipsPerPixelX()};
        sharedpixels::Prepared kept;
        if (sharedpixels::FindPrepared(p, settings, kept)) {
            pictureBitmap = kept.bitmap;
            pictureKey = kept.keyed ? std::optional<uint32_t>(kept.keyColour) : std::nullopt;
            return true;
        }

        int32_t W = pvHimetricToPixels(p->Width(), ScreenTwipsPerPixelX());
        int32_t H = pvHimetricToPixels(p->Height(), ScreenTwipsPerPixelX());
        if (p->Type() == PictureObject::Icon && p->DevicePixelRatio() != 1.0) {
            // A picture of a higher resolution keeps every pixel it holds.
            W = p->IconColour().width();
            H = p->IconColour().height();
        }
        qint32 byteCount = 0;
        if (!pixels::SurfaceBytes32(W, H, byteCount))
            throw GuardFailure(ErrOverflow, QCoreApplication::translate("AlphaImage", "Overflow"));
        pvRequireSurface(W, H);
        // QPainter draws a vector picture a row at a time, and a row costs as much as many pixels.
        const bool vector =
            p->Type() == PictureObject::Metafile || p->Type() == PictureObject::EnhancedMetafile;
        if (vector && !pixels::PainterWithinBudget(W, H)) pvRaiseOverBudget();

        QImage made = p->Type() == PictureObject::Icon
                          ? iconBitmap(p, W, H, byteCount)
                          : renderedBitmap(p, effectiveMask, W, H, byteCount);
        if (made.isNull()) return false;

        const std::optional<uint32_t> key =
            effectiveMask != -1 ? std::optional<uint32_t>(pvColorToArgb(effectiveMask, 1.0))
                                : std::nullopt;
        if (p->Type() == PictureObject::Icon) imaging::KnowPremultipliedTwin(made, p, key);
        sharedpixels::KeepPrepared(p, settings, {made, key.has_value(), key.value_or(0)});
        pictureBitmap = std::move(made);
        pictureKey = key;
        return true;
    });
}

}  // namespace alphaimage

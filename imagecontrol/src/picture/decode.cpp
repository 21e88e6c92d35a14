#include "picture/decode.h"

#include "picture/bitmap.h"
#include "pixels/budget.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <limits>

namespace alphaimage::imaging {

namespace {

using pixels::DecodeWithinBudget;
using pixels::MaxPicturePixels;
using pixels::SurfaceWithinBudget;

DecodeStatus readerStatus(QImageReader::ImageReaderError error) {
    switch (error) {
        case QImageReader::FileNotFoundError:
            return DecodeStatus::FileNotFound;
        case QImageReader::DeviceError:
            return DecodeStatus::DeviceError;
        case QImageReader::UnsupportedFormatError:
        case QImageReader::InvalidDataError:
            return DecodeStatus::UnknownImageFormat;
        default:
            return DecodeStatus::GenericError;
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

Decoded failed(DecodeStatus status) { return {QImage(), status, {}}; }

// Formats that draw at any size from what they hold, rather than hold a size of pixels.
bool scalableFormat(const QByteArray& format) { return format == "svg" || format == "svgz"; }

// factor above 1: a scalable picture only, drawn at factor times its own size. scalable, when
// given, tells whether the reader found a scalable format (asked before the read, after which the
// reader has none to tell).
Decoded decode(QImageReader& reader, int factor = 1, bool* scalable = nullptr) {
    if (const QByteArray format = formatFromSignature(reader.device()); !format.isEmpty()) {
        if (factor > 1) return failed(DecodeStatus::UnknownImageFormat);  // pixels, not vectors
        reader.setDecideFormatFromContent(false);
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(format);
    }
    reader.setAllocationLimit(static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024)));
    if (!reader.canRead()) return failed(readerStatus(reader.error()));
    if (scalable != nullptr) *scalable = scalableFormat(reader.format());
    // Refuse an absurd size from the header before the decoder allocates anything.
    const qint64 fileBytes = reader.device() != nullptr ? reader.device()->size() : -1;
    if (!HeaderWithinBudget(reader.device())) return failed(DecodeStatus::OverBudget);
    QSize size = reader.size();
    if (factor > 1) {
        if (!scalableFormat(reader.format()) || !size.isValid())
            return failed(DecodeStatus::UnknownImageFormat);
        size *= factor;
        reader.setScaledSize(size);
    }
    if (size.isValid() && !DecodeWithinBudget(size, fileBytes))
        return failed(DecodeStatus::OverBudget);
    if (size.isValid() && !SurfaceWithinBudget(size.width(), size.height()))
        return failed(DecodeStatus::OutOfMemory);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return failed(reader.error() == QImageReader::UnknownError ? DecodeStatus::OutOfMemory
                                                                   : readerStatus(reader.error()));
    if (!DecodeWithinBudget(decoded.size(), fileBytes)) return failed(DecodeStatus::OverBudget);
    QImage stored = toStorageFormat(decoded);
    if (stored.isNull()) return failed(DecodeStatus::OutOfMemory);
    return {std::move(stored), DecodeStatus::Ok, {}};
}

}  // namespace

bool HeaderWithinBudget(QIODevice* device) {
    // Peeked while the device still stands at the start, before any reader has asked it.
    if (device == nullptr || !device->isOpen() || device->pos() != 0) return true;
    const QSize claimed = claimedSize(device->peek(24));
    return !claimed.isValid() || DecodeWithinBudget(claimed, device->size());
}

Decoded decodeFile(const QString& fileName) { return decodeFileScaled(fileName, 1); }

Decoded decodeFileScaled(const QString& fileName, int factor) {
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists()) return failed(DecodeStatus::FileNotFound);
    if (!info.isFile()) return failed(DecodeStatus::UnknownImageFormat);
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    if (formatFromSignature(reader.device()).isEmpty() && scalableFormat(reader.format())) {
        // Read whole and decoded from what was read, so that the bytes kept to draw it again
        // are the very ones decoded.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) return failed(DecodeStatus::DeviceError);
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return failed(DecodeStatus::DeviceError);
        QBuffer stream(&bytes);
        if (!stream.open(QIODevice::ReadOnly)) return failed(DecodeStatus::GenericError);
        QImageReader fromBytes(&stream);
        bool scalable = false;
        Decoded decoded = decode(fromBytes, factor, &scalable);
        if (decoded.status == DecodeStatus::Ok && scalable) decoded.vectors = std::move(bytes);
        return decoded;
    }
    return decode(reader, factor);
}

Decoded decodeStream(QIODevice* stream) {
    if (stream == nullptr || !stream->isReadable()) return failed(DecodeStatus::InvalidParameter);
    const qint64 start = stream->isSequential() ? -1 : stream->pos();
    QImageReader reader(stream);
    bool scalable = false;
    Decoded decoded = decode(reader, 1, &scalable);
    // The bytes of a scalable picture, read again from where it began.
    if (decoded.status == DecodeStatus::Ok && scalable && start >= 0 && stream->seek(start))
        decoded.vectors = stream->readAll();
    return decoded;
}

}  // namespace alphaimage::imaging

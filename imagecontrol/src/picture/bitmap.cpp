/*
 * Creates, converts and edits 32-bit pictures, and turns icon and platform images into them and
 * back. convertedArea is the shared core: toStorageFormat, platformFromBitmap and both ends of a
 * converting LockedBits pass through it, so one set of rules decides how alpha is treated. Size
 * limits are checked before allocation when a bitmap is created or an icon or platform image comes
 * in. QImage shares pixels between copies until one is written, so the code picks constScanLine
 * for reading and scanLine or bits for writing; swapping them would cause needless copies.
 */
#include "picture/bitmap.h"

#include "pixels/budget.h"

#include <cstring>

namespace alphaimage::imaging {

QImage createBitmap(int width, int height, QImage::Format format) {
    QImage image = blankBitmap(width, height, format);
    // Value 0 is full transparency in both storage formats, so one fill serves either.
    if (!image.isNull()) image.fill(0);
    return image;
}

QImage blankBitmap(int width, int height, QImage::Format format) {
    if (!isStorageFormat(format) || width <= 0 || height <= 0) return {};
    if (!pixels::SurfaceWithinBudget(width, height)) return {};
    return QImage(width, height, format);
}

// A null source has depth 0 and is turned away by the depth test. Rows are read from the source
// and written to a new image, so the source keeps its pixels and its sharing.
QImage convertedArea(const QImage& source, const QRect& area, QImage::Format format) {
    if (!isStorageFormat(format) || source.depth() != 32 || area.isEmpty() ||
        !source.rect().contains(area))
        return {};
    QImage out(area.size(), format);
    if (out.isNull()) return out;
    const bool fromPremul = source.format() == QImage::Format_ARGB32_Premultiplied;
    const bool fromOpaque = source.format() == QImage::Format_RGB32;
    const bool toPremul = format == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < area.height(); ++y) {
        const auto* s =
            reinterpret_cast<const ARGB*>(source.constScanLine(area.y() + y)) + area.x();
        auto* d = reinterpret_cast<ARGB*>(out.scanLine(y));
        // Straight to premultiplied goes a whole row at a time; the remaining combinations are
        // settled pixel by pixel below.
        if (!fromPremul && !fromOpaque && toPremul) {
            pixels::premultiplyRow(s, d, area.width());
            continue;
        }
        for (int x = 0; x < area.width(); ++x) {
            ARGB p = s[x];
            // The top byte of RGB32 carries no alpha, so it is forced to 255: 0x00112233 becomes
            // 0xFF112233. An opaque pixel is the same straight or premultiplied, so nothing more
            // is needed for either target. Equal source and target formats fall through all three
            // tests and copy the pixel unchanged.
            if (fromOpaque)
                p |= 0xFF000000u;
            else if (fromPremul && !toPremul)
                p = pixels::unpremultiplied(p);
            else if (!fromPremul && toPremul)
                p = pixels::premultiplied(p);
            d[x] = p;
        }
    }
    return out;
}

QImage toStorageFormat(const QImage& decoded) {
    if (isStorageFormat(decoded.format())) return decoded;
    if (decoded.format() == QImage::Format_RGB32)
        return convertedArea(decoded, decoded.rect(), QImage::Format_ARGB32);
    return decoded.convertToFormat(QImage::Format_ARGB32);
}

QImage bitmapFromIcon(const QImage& colour, const QImage& mask) {
    if (colour.isNull() || !pixels::SurfaceWithinBudget(colour.width(), colour.height())) return {};
    const QImage c =
        isStorageFormat(colour.format()) ? colour : colour.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.isNull() ? QImage() : mask.convertToFormat(QImage::Format_Mono);
    QImage out(c.size(), QImage::Format_ARGB32);
    if (out.isNull()) return out;
    for (int y = 0; y < c.height(); ++y) {
        const auto* s = reinterpret_cast<const ARGB*>(c.constScanLine(y));
        // A mask may be smaller than the colour image: rows and columns beyond it count as opaque.
        const uchar* mline = !m.isNull() && y < m.height() ? m.constScanLine(y) : nullptr;
        auto* d = reinterpret_cast<ARGB*>(out.scanLine(y));
        // Mono packs eight pixels to a byte, leftmost in the highest bit: x = 10 reads byte 1,
        // shifted right by 5. Masked pixels lose their colour too, and the others take the stored
        // colour with alpha 255, whatever alpha it had.
        for (int x = 0; x < c.width(); ++x) {
            const bool transparent =
                mline != nullptr && x < m.width() && ((mline[x >> 3] >> (7 - (x & 7))) & 1) != 0;
            d[x] = transparent ? 0u : (s[x] | 0xFF000000u);
        }
    }
    return out;
}

QImage bitmapFromPlatform(QImage platform, const QVector<QRgb>* palette) {
    if (platform.isNull() || !pixels::SurfaceWithinBudget(platform.width(), platform.height()))
        return {};
    QImage source = std::move(platform);
    if (palette != nullptr && !palette->isEmpty() && source.colorCount() > 0) {
        QVector<QRgb> table = *palette;
        // A longer palette is cut to the image's own colour count.
        table.resize(source.colorCount());  // missing entries read as black
        source.setColorTable(table);
    }
    // 32-bit pixels are read as stored, their fourth byte ignored; other depths convert in Qt.
    // A 32-bit image handed over whole is made opaque in place; one shared with others is copied
    // by the first write.
    QImage out = isStorageFormat(source.format()) || source.format() == QImage::Format_RGB32
                     ? std::move(source)
                     : source.convertToFormat(QImage::Format_ARGB32);
    // Only the format label changes here, which needs equal depth; the branch above has made every
    // image 32-bit. The alpha bytes are still the old ones until the loop below sets them.
    out.reinterpretAsFormat(QImage::Format_ARGB32);
    if (out.isNull()) return out;
    // 32-bit rows lie one after the other.
    auto* d = reinterpret_cast<ARGB*>(out.bits());
    const qsizetype count = out.sizeInBytes() / 4;
    for (qsizetype i = 0; i < count; ++i) d[i] |= 0xFF000000u;
    return out;
}

QImage platformFromBitmap(const QImage& bitmap, ARGB background) {
    if (bitmap.isNull()) return {};
    // A background with alpha 0 premultiplies to 0 whatever its colour, so 0x00FFFFFF also counts
    // as no background.
    const ARGB under = pixels::premultiplied(background);
    // Premultiplied pixels over nothing are what is asked for already: shared, not copied.
    if (under == 0 && bitmap.format() == QImage::Format_ARGB32_Premultiplied) return bitmap;
    QImage out = convertedArea(bitmap, bitmap.rect(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || under == 0) return out;
    for (int y = 0; y < out.height(); ++y) {
        auto* d = reinterpret_cast<ARGB*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            d[x] = pixels::blendPixel(under, d[x], QImage::Format_ARGB32_Premultiplied);
    }
    return out;
}

std::optional<ARGB> readPixel(const QImage& bitmap, int x, int y) {
    if (!bitmap.rect().contains(x, y)) return std::nullopt;
    const ARGB p = reinterpret_cast<const ARGB*>(bitmap.constScanLine(y))[x];
    return bitmap.format() == QImage::Format_ARGB32_Premultiplied ? pixels::unpremultiplied(p) : p;
}

// scanLine gives this bitmap its own pixels first, so other images sharing them keep the old
// colour. In premultiplied storage a colour written with alpha 0 is not kept.
bool writePixel(QImage& bitmap, int x, int y, ARGB colour) {
    if (!bitmap.rect().contains(x, y)) return false;
    reinterpret_cast<ARGB*>(bitmap.scanLine(y))[x] =
        bitmap.format() == QImage::Format_ARGB32_Premultiplied ? pixels::premultiplied(colour)
                                                               : colour;
    return true;
}

LockedBits::LockedBits(QImage& bitmap, const QRect& area, QImage::Format format, int mode)
    : m_bitmap(bitmap), m_area(area), m_mode(mode) {
    // Returning early leaves m_bits null, which makes isValid false and the destructor do nothing.
    if (!isStorageFormat(format) || (mode & (Read | Write)) == 0 || area.isEmpty() ||
        !bitmap.rect().contains(area))
        return;
    // Here the stride is that of the whole bitmap, not of the area: for an area 10 wide at x = 3
    // on a bitmap 100 wide, bits start 12 bytes into the row and rows are 400 bytes apart. A
    // converted copy of that area has a stride of 40.
    if (format == bitmap.format()) {
        // A lock for reading leaves pixels shared with other bitmaps shared: no copy.
        m_bits = (mode & Write) != 0
                     ? bitmap.scanLine(area.y()) + area.x() * 4
                     : const_cast<uchar*>(bitmap.constScanLine(area.y())) + area.x() * 4;
        m_stride = bitmap.bytesPerLine();
        return;
    }
    // A write-only lock is filled from the bitmap as well, so pixels its holder never touches
    // still hold picture content when the area is written back.
    m_converted = convertedArea(bitmap, area, format);
    if (m_converted.isNull()) return;
    m_bits = m_converted.bits();
    m_stride = m_converted.bytesPerLine();
}

LockedBits::~LockedBits() {
    // Changes made to the converted copy of a read-only lock are dropped here. The bitmap is held
    // by reference and used below, so it must outlive the lock.
    if (m_bits == nullptr || (m_mode & Write) == 0) return;
    // Writes through the rows themselves went straight into the pixels: a new cache key tells
    // every copy kept for drawing that they are out of date.
    if (m_converted.isNull()) {
        m_bitmap.detach();
        return;
    }
    const QImage back = convertedArea(m_converted, m_converted.rect(), m_bitmap.format());
    for (int y = 0; y < m_area.height(); ++y)
        std::memcpy(m_bitmap.scanLine(m_area.y() + y) + m_area.x() * 4, back.constScanLine(y),
                    static_cast<size_t>(m_area.width()) * 4);
}

}  // namespace alphaimage::imaging

#include "alphaimage/pictureobject.h"

#include "pixels/pixel_math.h"
#include "pixels/units.h"
#include "resample/bicubic.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace alphaimage {

namespace {

bool isSurfaceFormat(QImage::Format f) {
    return f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied ||
           f == QImage::Format_RGB32;
}

QImage blankMask(QSize size) {
    QImage mask(size, QImage::Format_Mono);
    if (mask.isNull()) return mask;
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    return mask;
}

}  // namespace

PictureObject::~PictureObject() = default;

PictureRef PictureObject::CreateNone() { return PictureRef(new PictureObject); }

PictureRef PictureObject::CreateBitmap(const QImage& bitmap, const QVector<QRgb>& palette) {
    if (bitmap.isNull()) return nullptr;
    PictureRef p(new PictureObject);
    p->m_kind = Bitmap;
    p->m_image = bitmap;
    p->m_palette = palette;
    p->m_width = pvPixelsToHimetric(bitmap.width());
    p->m_height = pvPixelsToHimetric(bitmap.height());
    return p;
}

PictureRef PictureObject::CreateIcon(const QImage& colour, const QImage& mask,
                                     qreal devicePixelRatio) {
    if (colour.isNull() || !(devicePixelRatio >= 1.0 && devicePixelRatio <= 8.0)) return nullptr;
    QImage premultiplied;
    if (colour.format() == QImage::Format_ARGB32_Premultiplied) {
        premultiplied = colour;
    } else {
        premultiplied = colour.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < premultiplied.height(); ++y) {
            auto* line = reinterpret_cast<uint32_t*>(premultiplied.scanLine(y));
            pixels::premultiplyRow(line, line, premultiplied.width());
        }
        premultiplied.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage bits =
        mask.isNull() ? blankMask(colour.size()) : mask.convertToFormat(QImage::Format_Mono);
    if (premultiplied.isNull() || bits.isNull() || bits.size() != colour.size()) return nullptr;
    PictureRef p(new PictureObject);
    p->m_kind = Icon;
    p->m_image = std::move(premultiplied);
    p->m_mask = std::move(bits);
    p->m_devicePixelRatio = devicePixelRatio;
    if (devicePixelRatio == 1.0) {
        p->m_width = pvPixelsToHimetric(colour.width());
        p->m_height = pvPixelsToHimetric(colour.height());
    } else {
        p->m_width = pvPixelsToHimetric(
            static_cast<int32_t>(std::nearbyint(colour.width() / devicePixelRatio)));
        p->m_height = pvPixelsToHimetric(
            static_cast<int32_t>(std::nearbyint(colour.height() / devicePixelRatio)));
    }
    return p;
}

PictureRef PictureObject::CreateMetafile(const QPicture& picture) {
    const QRect bounds = picture.boundingRect();
    // Content of any extent may come in a recorded picture: its size is worked out in 64 bits
    // (QRect's own width overflows), and a size without HIMETRIC is refused.
    const int64_t width = int64_t{bounds.right()} - bounds.left() + 1,
                  height = int64_t{bounds.bottom()} - bounds.top() + 1;
    if (picture.isNull() || width <= 0 || height <= 0 || !pvHimetricFits(width) ||
        !pvHimetricFits(height))
        return nullptr;
    PictureRef p(new PictureObject);
    p->m_kind = Metafile;
    p->m_metafile = picture;
    p->m_width = pvPixelsToHimetric(static_cast<int32_t>(width));
    p->m_height = pvPixelsToHimetric(static_cast<int32_t>(height));
    return p;
}

PictureRef PictureObject::CreateEnhancedMetafile(const QByteArray& svg) {
    auto renderer = std::make_unique<QSvgRenderer>(svg);
    const QSize size = renderer->defaultSize();
    if (!renderer->isValid() || size.isEmpty() || !pvHimetricFits(size.width()) ||
        !pvHimetricFits(size.height()))
        return nullptr;
    PictureRef p(new PictureObject);
    p->m_kind = EnhancedMetafile;
    p->m_svg = std::move(renderer);
    p->m_width = pvPixelsToHimetric(size.width());
    p->m_height = pvPixelsToHimetric(size.height());
    return p;
}

uintptr_t PictureObject::Handle() const {
    bool empty = true;
    switch (m_kind) {
        case Bitmap:
        case Icon:
            empty = m_image.isNull();
            break;
        case Metafile:
            empty = m_metafile.isNull();
            break;
        case EnhancedMetafile:
            empty = m_svg == nullptr;
            break;
        case None:
            break;
    }
    return empty ? 0 : reinterpret_cast<uintptr_t>(this);
}

namespace {

// A plain device copy of an image picture onto the surface: nearest pixel, as a stretch blit does.
// A bitmap is written as it is (premultiplied where it has alpha); an icon with alpha is blended,
// one without goes through its mask.
void copyNearest(QImage& surface, const QRect& target, const QTransform& toContent,
                 const QImage& source, bool bitmap, bool hasAlpha, bool iconAlpha,
                 const QImage& mask) {
    const QImage::Format format = surface.format();
    for (int py = target.top(); py <= target.bottom(); ++py) {
        auto* d = reinterpret_cast<uint32_t*>(surface.scanLine(py));
        for (int px = target.left(); px <= target.right(); ++px) {
            const QPointF at = toContent.map(QPointF(px + 0.5, py + 0.5));
            const int ix = static_cast<int>(std::floor(at.x())),
                      iy = static_cast<int>(std::floor(at.y()));
            if (ix < 0 || iy < 0 || ix >= source.width() || iy >= source.height()) continue;
            const uint32_t s = reinterpret_cast<const uint32_t*>(source.constScanLine(iy))[ix];
            if (bitmap) {
                // Opaque bitmaps carry no alpha byte onto a device surface.
                const uint32_t value = hasAlpha ? pixels::premultiplied(s) : (s & 0x00FFFFFFu);
                d[px] = format == QImage::Format_RGB32 ? (value | 0xFF000000u) : value;
            } else if (iconAlpha) {
                d[px] = pixels::blendPixel(d[px], s, format);
            } else {
                // An icon without alpha: the mask keeps (1) or clears (0) the surface, then the
                // colour image is combined in.
                const bool keep = ((mask.constScanLine(iy)[ix >> 3] >> (7 - (ix & 7))) & 1) != 0;
                d[px] = (keep ? d[px] : 0u) ^ s;
                if (format == QImage::Format_RGB32) d[px] |= 0xFF000000u;
            }
        }
    }
}

// A vector picture drawn into a layer, then written like a device without anti-aliasing writes: a
// pixel takes the colour where the drawing covers at least half of it, and the surface's alpha
// bytes stay as they were. False when there is no memory for the layer.
bool drawLikeDevice(QImage& surface, const QRect& target, const QTransform& toSurface,
                    const std::function<void(QPainter&)>& draw) {
    const QImage::Format format = surface.format();
    // The layer is drawn a tile at a time, so that a picture of a large extent is not held twice;
    // a tile moves the drawing by whole rows and columns, which rasterises the very same pixels.
    constexpr qsizetype TilePixels = qsizetype{1} << 20;
    const int tileColumns = static_cast<int>(std::min<qsizetype>(TilePixels, target.width()));
    const int tileRows =
        static_cast<int>(std::clamp<qsizetype>(TilePixels / tileColumns, 1, target.height()));
    QImage layer(tileColumns, tileRows, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return false;
    uchar* const surfaceBits = surface.bits();
    const qsizetype surfaceStride = surface.bytesPerLine();
    for (int tileTop = 0; tileTop < target.height(); tileTop += tileRows)
        for (int tileLeft = 0; tileLeft < target.width(); tileLeft += tileColumns) {
            layer.fill(0);
            {
                QPainter painter(&layer);
                painter.setTransform(toSurface * QTransform::fromTranslate(-target.x() - tileLeft,
                                                                           -target.y() - tileTop));
                draw(painter);
            }
            const int rows = std::min(tileRows, target.height() - tileTop);
            const int columns = std::min(tileColumns, target.width() - tileLeft);
            const uchar* const layerBits = layer.constBits();
            const qsizetype layerStride = layer.bytesPerLine();
            for (int py = 0; py < rows; ++py) {
                const auto* s = reinterpret_cast<const uint32_t*>(layerBits + py * layerStride);
                auto* d = reinterpret_cast<uint32_t*>(surfaceBits +
                                                      (target.y() + tileTop + py) * surfaceStride) +
                          target.x() + tileLeft;
                for (int px = 0; px < columns; ++px) {
                    if ((s[px] >> 24) < 128) continue;
                    const uint32_t colour = pixels::unpremultiplied(s[px]) & 0x00FFFFFFu;
                    d[px] = format == QImage::Format_RGB32 ? (colour | 0xFF000000u)
                                                           : ((d[px] & 0xFF000000u) | colour);
                }
            }
        }
    return true;
}

}  // namespace

bool PictureObject::Render(QImage& surface, int32_t x, int32_t y, int32_t cx, int32_t cy,
                           int32_t xSrc, int32_t ySrc, int32_t cxSrc, int32_t cySrc) const {
    if (Handle() == 0 || surface.isNull() || !isSurfaceFormat(surface.format()) || cx == 0 ||
        cy == 0 || cxSrc == 0 || cySrc == 0 || m_width <= 0 || m_height <= 0)
        return false;

    // The picture's own drawing space: image pixels, the metafile's bounding rectangle, or the
    // SVG document at its default size.
    QRectF content;
    switch (m_kind) {
        case Bitmap:
        case Icon:
            content = QRectF(m_image.rect());
            break;
        case Metafile:
            content = QRectF(m_metafile.boundingRect());
            break;
        case EnhancedMetafile:
            content = QRectF(QPointF(0, 0), QSizeF(m_svg->defaultSize()));
            break;
        case None:
            return false;
    }
    // HIMETRIC runs upwards from the bottom edge; drawing space runs downwards from the top.
    auto contentX = [&](double h) { return content.left() + h * content.width() / m_width; };
    auto contentY = [&](double h) {
        return content.top() + (m_height - h) * content.height() / m_height;
    };
    const double x1 = contentX(xSrc), x2 = contentX(static_cast<double>(xSrc) + cxSrc);
    const double y1 = contentY(ySrc), y2 = contentY(static_cast<double>(ySrc) + cySrc);
    const double sx = cx / (x2 - x1), sy = cy / (y2 - y1);
    const QTransform toSurface(sx, 0, 0, sy, x - x1 * sx, y - y1 * sy);
    const QRect target =
        QRect(QPoint(std::min(x, x + cx), std::min(y, y + cy)), QSize(std::abs(cx), std::abs(cy)))
            .intersected(surface.rect());
    if (target.isEmpty()) return true;
    const QTransform toContent = toSurface.inverted();

    if (m_kind == Bitmap || m_kind == Icon) {
        // A plain device copy: nearest pixel, as a stretch blit does.
        QImage source = m_image;
        const bool hasAlpha = m_kind == Icon || source.hasAlphaChannel();
        if (m_kind == Bitmap) {
            if (!m_palette.isEmpty() && source.colorCount() > 0) {
                QVector<QRgb> table = m_palette;
                table.resize(source.colorCount());
                source.setColorTable(table);
            }
            source = hasAlpha ? source.convertToFormat(QImage::Format_ARGB32)
                              : source.convertToFormat(QImage::Format_RGB32);
        }
        bool iconAlpha = false;
        if (m_kind == Icon) iconAlpha = pvBufferHasAlpha(source.constBits(), source.sizeInBytes());
        copyNearest(surface, target, toContent, source, m_kind == Bitmap, hasAlpha, iconAlpha,
                    m_mask);
        return true;
    }

    return drawLikeDevice(surface, target, toSurface, [&](QPainter& painter) {
        if (m_kind == Metafile)
            painter.drawPicture(0, 0, m_metafile);
        else
            m_svg->render(&painter, content);
    });
}

}  // namespace alphaimage

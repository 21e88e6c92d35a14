#pragma once

// The picture value the image control shows and hands around: shared by reference, identity is
// the object itself. Five kinds, as the control knows them:
//   Bitmap           a raster image (QImage) with an optional palette for indexed images
//   Metafile         a recorded vector picture (QPicture: Qt's own record-and-replay format)
//   Icon             a premultiplied ARGB32 colour image and a 1-bit mask (bit 1 = transparent)
//   EnhancedMetafile a scalable vector picture (SVG, drawn by QSvgRenderer)
// Sizes are kept in HIMETRIC (0.01 mm) at 96 dots per inch.

#include <alphaimage/alphaimage_export.h>

#include <QByteArray>
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QVector>

#include <cstdint>
#include <memory>

class QSvgRenderer;

namespace alphaimage {

class PictureObject;

/// A shared reference to a picture; null is "no picture". The picture lives while any reference
/// does.
using PictureRef = std::shared_ptr<PictureObject>;  // nullptr is "no picture"

/// A picture: made once by one of the Create functions (or a loader of AlphaImageLoader) and
/// never changed afterwards. It is shared through PictureRef, and lives as long as anyone holds
/// it: a widget showing it holds one reference, the caller another. Being unchanging, it may be
/// made on one thread and shown on another.
class ALPHAIMAGE_EXPORT PictureObject {
public:
    /// The five kinds of picture.
    enum PictureKind : int16_t {
        None = 0,             ///< No content.
        Bitmap = 1,           ///< A raster image, with an optional palette.
        Metafile = 2,         ///< A recorded vector picture (QPicture).
        Icon = 3,             ///< A premultiplied colour image and a 1-bit mask.
        EnhancedMetafile = 4  ///< A scalable vector picture (SVG).
    };

    /// An empty picture of kind None (handle 0).
    static PictureRef CreateNone();
    /// A new Bitmap picture holding a copy of bitmap (Qt's implicit sharing); none for a null
    /// image. Its size is the image's, at 96 dots per inch.
    /// palette: colour table used for indexed bitmaps instead of the image's own; may be empty.
    static PictureRef CreateBitmap(const QImage& bitmap, const QVector<QRgb>& palette = {});
    /// A new Icon picture: colour is converted to Format_ARGB32_Premultiplied, mask to
    /// Format_Mono of the same size (a null mask becomes an all-opaque one).
    /// devicePixelRatio (1 to 8): how many of colour's pixels make one pixel of the picture's
    /// size (2 for a "name\@2x" picture); the HIMETRIC size is colour's size divided by it.
    /// None for a null colour image or a ratio beyond 1 to 8.
    static PictureRef CreateIcon(const QImage& colour, const QImage& mask,
                                 qreal devicePixelRatio = 1.0);
    /// A new Metafile picture holding picture; its size is its bounding rectangle, in pixels at
    /// 96 dots per inch. None for an empty one, or one too large to measure in HIMETRIC.
    static PictureRef CreateMetafile(const QPicture& picture);
    /// A new EnhancedMetafile picture from SVG document bytes; the size is the document's
    /// default size. Invalid SVG gives none.
    static PictureRef CreateEnhancedMetafile(const QByteArray& svg);

    /// Called when the last PictureRef lets go.
    ~PictureObject();
    PictureObject(const PictureObject&) = delete;
    PictureObject& operator=(const PictureObject&) = delete;

    /// The picture's kind.
    PictureKind Type() const { return m_kind; }
    /// Non-zero while the picture holds content; 0 counts as an empty picture.
    uintptr_t Handle() const;
    /// The width in HIMETRIC (0.01 mm) at 96 dots per inch: 2540 for 96 pixels.
    int32_t Width() const { return m_width; }  // HIMETRIC
    /// The height in HIMETRIC, as Width().
    int32_t Height() const { return m_height; }  // HIMETRIC
    /// Pixels of the image per pixel of the size above: 1, or 2 for a picture made for screens
    /// with two device pixels per pixel.
    qreal DevicePixelRatio() const { return m_devicePixelRatio; }
    /// Palette of a bitmap picture (empty when it has none); valid while the picture lives.
    const QVector<QRgb>& hPal() const { return m_palette; }

    /// The image of a Bitmap picture; valid while the picture lives.
    const QImage& BitmapImage() const { return m_image; }  // kind Bitmap
    /// The colour image of an Icon picture, premultiplied; valid while the picture lives.
    const QImage& IconColour() const { return m_image; }  // kind Icon, premultiplied
    /// The mask of an Icon picture, Format_Mono, bit 1 transparent; valid while the picture
    /// lives.
    const QImage& IconMask() const { return m_mask; }  // kind Icon, Format_Mono

    /// Draws into the pixel rectangle (x, y, cx, cy) of a 32-bit surface from the HIMETRIC source
    /// rectangle (xSrc, ySrc, cxSrc, cySrc) measured upwards from the picture's bottom edge, so
    /// (0, Height(), Width(), -Height()) draws the whole picture upright. It behaves like a plain
    /// device surface: bitmaps are copied (their alpha too when they have one, otherwise alpha 0),
    /// icons are blended by their alpha, vector pictures write colour without anti-aliasing and
    /// leave the alpha bytes alone. Returns false when there is nothing to draw or the surface is
    /// not 32-bit.
    bool Render(QImage& surface, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc,
                int32_t ySrc, int32_t cxSrc, int32_t cySrc) const;

private:
    PictureObject() = default;

    PictureKind m_kind = None;
    int32_t m_width = 0;
    int32_t m_height = 0;
    qreal m_devicePixelRatio = 1.0;
    QImage m_image;
    QImage m_mask;
    QVector<QRgb> m_palette;
    QPicture m_metafile;
    std::unique_ptr<QSvgRenderer> m_svg;
};

}  // namespace alphaimage

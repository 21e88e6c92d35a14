#pragma once

// The widget's state and private steps, behind AlphaImage's one pointer: what a program that uses
// the widget never sees, so that none of it is part of the public header. Each step runs on behalf
// of q, the widget that owns it.

#include "alphaimage/alphaimage.h"
#include "picture/attributes.h"
#include "picture/draw.h"
#include "picture/loader_private.h"
#include "picture/sharedpixels.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace alphaimage {

enum class ClipboardDibFormat : uint32_t;

// Zooms this close to 0 would blow the drawing space up; they draw at the picture's own size.
constexpr float MinimumZoom = 0.0001f;

class AlphaImagePrivate : public LoaderHost {
public:
    explicit AlphaImagePrivate(AlphaImage* owner) : q(owner) {}

    // The widget's own loader, whose guard every step runs under.
    AlphaImageLoaderPrivate& loader() const { return AlphaImageLoaderPrivate::of(*q); }
    // What the loader asks of the widget: the site's twips and pixel ratio (a file loaded for
    // the widget may come from its @2x file), and LastErrorChanged() raised.
    double ScreenTwipsPerPixelX() const override;
    qreal LoadRatio() const override;
    void LastErrorChanged() override;

    int32_t pvInnerWidth() const;
    int32_t pvInnerHeight() const;
    // The inner size in device pixels at a device pixel ratio: W x H at 1, rounded up otherwise.
    QSize pvDeviceSize(qreal ratio) const;
    // pvPreparePicture on this instance's own fields, noting the prepared picture's resolution.
    bool pvPrepareOwnPicture();
    // Draws ComposedBitmap 1:1 in device pixels on a painter of the same device pixel ratio.
    bool pvPaintDevicePixels(QPainter& surface);
    void pvAttachContainer();
    void pvNotify(const char* name);
    void pvPictureReplaced();
    void pvInvalidate();
    void pvResizeToPicture();
    bool pvPrepareBitmap();
    sharedpixels::ComposedSettings pvComposedSettings(QSize device, qreal ratio) const;
    bool pvDrawClient(std::unique_ptr<QImage>& bitmap, imaging::Canvas& canvas, bool ownerDrawn,
                      qreal ratio, bool& drawn);
    bool pvDrawPicture(imaging::Canvas& canvas, qreal ratio, int32_t clientLeft, int32_t clientTop,
                       int32_t clientWidth, int32_t clientHeight);
    // The size in device pixels at which a vector picture shown over device pixels is drawn
    // again from its vectors; empty for a picture of another kind or one shown at its own size.
    QSize pvVectorSize(QSizeF device) const;
    bool pvDrawVector(const imaging::Canvas& canvas, const QRectF& target, double scale,
                      imaging::DrawStatus& status);
    bool pvPrepareAttribs(float opacity);
    bool pvPaintControl(const std::optional<imaging::Canvas>& surface);
    bool pvPaintControl(QImage* surface);
    bool pvPaintControl(QPainter* surface);
    void pvPaintHandler(QPainter& surface);
    bool pvSetClipboard(const PictureRef& picture, ClipboardDibFormat format);
    QPointF pvToContainer(QPointF pixels) const;
    void pvMouseDown(int16_t button, int16_t shift, QPointF pixels);
    void pvMouseMove(int16_t button, int16_t shift, QPointF pixels);
    void pvMouseUp(int16_t button, int16_t shift, QPointF pixels);
    void pvDblClick();

    AlphaImage* const q;

    ControlSite* m_site = nullptr;
    std::unique_ptr<WidgetControlSite> m_ownSite;

    PictureRef m_picture;
    int32_t m_maskColor = 0x00FF00FF;
    bool m_autoRedraw = false;
    float m_opacity = 1.0f;
    float m_rotation = 0.0f;
    float m_zoom = 1.0f;
    bool m_stretch = false;
    QUrl m_source;  // the URL Picture was loaded from through setSource

    QImage PictureBitmap;                // straight ARGB; null when there is no picture
    std::optional<uint32_t> PictureKey;  // the colour keyed out of PictureBitmap
    // Premultiplied; none when nothing is composed. Held by pointer, so that the OwnerDraw
    // handler's painter was on this very image.
    std::unique_ptr<QImage> ComposedBitmap;
    std::optional<imaging::Attributes> OpacityAttributes;
    float m_attributesOpacity = 1.0f;  // the opacity OpacityAttributes was built for
    // Pixels of PictureBitmap per pixel of the picture's size (2 for an @2x picture), and the
    // device pixel ratio ComposedBitmap (and RedrawCache) were made for: their pixels are that
    // many times the widget's size each way, and mouse, PixelARGB and sizes stay in pixels.
    qreal m_pictureRatio = 1.0;
    qreal m_composedRatio = 1.0;
    QImage RedrawCache;  // premultiplied, top-down; null when there is none
    bool Prepared = false;
    int32_t ContainerScaleMode = static_cast<int32_t>(ScaleUnit::Twip);
    int16_t DownButton = 0;
    bool m_painting = false;

    // The Qt idiom's own steps and state (alphaimage_qt.cpp).
    // Tells the layout when sizeHint() moved since it was last told.
    void pvHintMayHaveChanged();
    // Shows picture and records why it is not shown, when it is not: refusal, or else a failed
    // conversion (picture null) or preparation.
    void pvShowQtPicture(const PictureRef& picture, const QString& refusal);
    // Shows no picture, as asked: no refusal.
    void pvShowNoPicture();
    // The picture to load for a URL, or the reason there is none.
    PictureRef pvLoadSource(const QUrl& source, QString& refusal);
    // Makes screen readers see the widget as a picture (alphaimage_accessible.cpp).
    static void pvInstallAccessible();
    // Loads source and shows what it gave, announcing the URL.
    void pvShowSource(const QUrl& source);
    QString m_errorString;
    bool m_pictureUnprepared = false;  // the picture SetPicture stored did not prepare
    QSize m_hintedSize;                // the size hint the layout last heard of
    // The qreal values last written through the Qt properties: read back as written while the
    // float the widget draws with is still theirs.
    double m_opacityWritten = 1.0;
    double m_rotationWritten = 0.0;
    double m_zoomWritten = 1.0;

    // Placement and layout (alphaimage_layout.cpp).
    // The picture's size in the widget's pixels, before zoom and turn; empty without a picture.
    QSizeF pvPictureSize() const;
    // The upright outline of the picture as drawn (zoomed and turned), in the widget's pixels.
    QSizeF pvDrawnSize() const;
    // Whether the picture is placed as it always was: centred and, stretched, filling the client
    // rectangle. Only such compositions are shared between instances.
    bool pvPlacedAsDefault() const;
    // Narrows the client rectangle to where alignment() and aspectRatioMode() put the picture.
    void pvPlaceInClient(int32_t& left, int32_t& top, int32_t& width, int32_t& height) const;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    Qt::AspectRatioMode m_aspectRatioMode = Qt::IgnoreAspectRatio;
};

}  // namespace alphaimage

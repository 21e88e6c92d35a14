#pragma once

// AlphaImage: a widget that shows one picture with per-pixel alpha, a colour key, overall opacity,
// zoom, rotation and stretching, over whatever lies beneath it.
//
// Life cycle: like a control in a container, the widget is created and then either placed new
// (InitNew) or loaded (ReadProperties, with an empty bag when nothing was saved). A plain Qt
// program may skip both: the widget starts with the default property values and reports mouse
// coordinates in its site's unit (pixels for the default site).
//
// Caches: PictureBitmap/PictureKey follow Picture and MaskColor; ComposedBitmap (the picture
// placed, zoomed and rotated on a transparent bitmap of the widget's size) and OpacityAttributes
// are rebuilt at the first paint after any property write or resize; RedrawCache keeps the
// finished image while AutoRedraw is on, so a repeated paint is a single blend.

#include "alphaimageloader.h"
#include "controlsite.h"
#include "pictureobject.h"
#include "propertybag.h"

#include <alphaimage/alphaimage_export.h>
#include <alphaimage/version.h>

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <memory>

// Saved "Picture" values travel through property bags as QVariant.
Q_DECLARE_METATYPE(alphaimage::PictureRef)

namespace alphaimage {

class AlphaImagePrivate;

class ALPHAIMAGE_EXPORT AlphaImage : public QWidget, public AlphaImageLoader {
    Q_OBJECT
    // The properties as Qt properties, for Designer, setProperty and style sheets, in Qt's
    // spelling. A write has the effects of the setter it stands for (pixmap and source replace
    // Picture, maskColor writes MaskColor, and so on), in the same order; each NOTIFY follows them
    // when the stored value changed, whichever member wrote it.
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap NOTIFY pixmapChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor maskColor READ maskColor WRITE setMaskColor NOTIFY maskColorChanged)
    Q_PROPERTY(bool autoRedraw READ autoRedraw WRITE setAutoRedraw NOTIFY autoRedrawChanged)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch NOTIFY stretchChanged)
    Q_PROPERTY(QString LastError READ LastError NOTIFY LastErrorChanged)

public:
    // site null: the widget's own Qt services (pixels, run mode, may size itself unless a layout
    // manages it). A given site is not owned and must outlive the widget.
    explicit AlphaImage(QWidget* parent = nullptr, ControlSite* site = nullptr);
    ~AlphaImage() override;

    void InitNew();                               // new instance placed in a designer
    void ReadProperties(const PropertyBag& bag);  // loading a saved instance
    void WriteProperties(PropertyBag& bag) const;
    // A container notification; only "ScaleUnits" (the container's unit changed) is acted on.
    void AmbientChanged(const QString& name);

    PictureRef Picture() const;
    void SetPicture(const PictureRef& picture);
    int32_t MaskColor() const;
    void SetMaskColor(int32_t colour);
    bool AutoRedraw() const;
    void SetAutoRedraw(bool value);
    float Opacity() const;
    void SetOpacity(float value);
    float Rotation() const;
    void SetRotation(float value);
    float Zoom() const;
    void SetZoom(float value);
    bool Stretch() const;
    void SetStretch(bool value);

    // The Qt idiom. A picture given as a pixmap or an image is shown with its own device pixel
    // ratio (1 to 8); a null one shows none. pixmap() and image() give the picture shown when it
    // holds pixels (one set through Picture too), null for none or a vector picture.
    QPixmap pixmap() const;
    void setPixmap(const QPixmap& pixmap);
    QImage image() const;
    void setImage(const QImage& image);
    // A local file (a path or a file: URL), or a resource (qrc: or ":/"), loaded as
    // GdipLoadPicture loads it, @2x files included; an empty URL shows no picture. source() is
    // the URL last set, also when it did not load, and empty once the picture is replaced
    // otherwise.
    QUrl source() const;
    void setSource(const QUrl& source);
    // Why the last setPixmap, setImage or setSource showed no picture; empty after one that did.
    // LastError goes on recording the failures the other members catch.
    QString errorString() const;
    // An invalid colour keys nothing out (MaskColor -1); a valid one keys out its red, green and
    // blue, whatever its alpha. A system colour reads as what it stands for now.
    QColor maskColor() const;
    void setMaskColor(const QColor& colour);
    bool autoRedraw() const { return AutoRedraw(); }
    void setAutoRedraw(bool value) { SetAutoRedraw(value); }
    qreal opacity() const { return Opacity(); }
    void setOpacity(qreal value) { SetOpacity(static_cast<float>(value)); }
    qreal rotation() const { return Rotation(); }  // degrees, clockwise
    void setRotation(qreal value) { SetRotation(static_cast<float>(value)); }
    qreal zoom() const { return Zoom(); }
    void setZoom(qreal value) { SetZoom(static_cast<float>(value)); }
    bool stretch() const { return Stretch(); }
    void setStretch(bool value) { SetStretch(value); }

    // One pixel of the composed image (placed, before Opacity), straight 0xAARRGGBB; 0 outside.
    uint32_t PixelARGB(int32_t x, int32_t y);
    // Writes into the composed image without repainting; shows at the next paint.
    void SetPixelARGB(int32_t x, int32_t y, uint32_t argb);

    // Drops the finished copy and repaints (rebuilding the copy first while AutoRedraw is on).
    void Refresh();
    // Composes again, then Refresh; does nothing before the first paint.
    void Repaint();

    // Put picture (converted like Picture, without zoom, rotation or opacity) on the clipboard as a
    // 32-bit straight-alpha bitmap: image/bmp with a BITMAPINFOHEADER and bit-field masks, or with
    // a BITMAPV5HEADER, plus the image itself for programs that paste Qt images.
    bool GdipSetClipboardDib(const PictureRef& picture);
    bool GdipSetClipboardDibV5(const PictureRef& picture);

    // Shows the composed image, with its per-pixel alpha and Opacity, as the whole content of a
    // top-level window, which becomes translucent. A window that holds this widget already shows
    // it through its own painting. False for null, a child widget, or nothing composed yet.
    bool GdipUpdateLayeredWindow(QWidget* window);

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    // Raised each time the composed bitmap is rebuilt, before the picture is drawn on it: what a
    // handler draws with painter (active on the composed bitmap, in the widget's own pixels) lies
    // beneath the picture, and the client rectangle it leaves is where the picture goes. picture
    // is the prepared picture (straight ARGB), or null when there is none. Both are valid only
    // during the call; connect directly.
    void OwnerDraw(QPainter* painter, int32_t& ClientLeft, int32_t& ClientTop, int32_t& ClientWidth,
                   int32_t& ClientHeight, const QImage* picture);
    void DblClick();
    void ContextMenu();
    // Button: 1 left, 2 right, 4 middle; Shift: 1 shift, 2 control, 4 alt; X, Y in the
    // container's unit. A handler's change to Button or Shift is what the widget goes on with.
    void MouseDown(int16_t& Button, int16_t& Shift, float X, float Y);
    void MouseMove(int16_t& Button, int16_t& Shift, float X, float Y);
    void MouseUp(int16_t& Button, int16_t& Shift, float X, float Y);

    // Raised after Click, DblClick and ContextMenu, for the same press and release.
    void clicked();
    void doubleClicked();
    void contextMenuRequested();

    void pixmapChanged();
    void sourceChanged(const QUrl& source);
    void maskColorChanged(const QColor& colour);
    void autoRedrawChanged(bool value);
    void opacityChanged(qreal value);
    void rotationChanged(qreal value);
    void zoomChanged(qreal value);
    void stretchChanged(bool value);
    void LastErrorChanged(const QString& description);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    double ScreenTwipsPerPixelX() const override;
    // The screen's device pixel ratio: a file loaded for this widget may come from its @2x file.
    qreal pvLoadRatio() const override;
    void pvLastErrorChanged() override;

private:
    friend class AlphaImagePrivate;
    std::unique_ptr<AlphaImagePrivate> d;
};

}  // namespace alphaimage

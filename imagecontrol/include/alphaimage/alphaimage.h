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

#include <QImage>
#include <QMetaType>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <memory>

// Saved "Picture" values travel through property bags as QVariant.
Q_DECLARE_METATYPE(alphaimage::PictureRef)

namespace alphaimage {

class AlphaImagePrivate;

class AlphaImage : public QWidget, public AlphaImageLoader {
    Q_OBJECT
    // The properties as Qt properties, for Designer, setProperty and style sheets. Each WRITE is a
    // Qt-spelled name (what uic calls) for the setter below, so a write has the same effects in the
    // same order; each NOTIFY follows them when the stored value changed. The float properties
    // show as double, the type Designer edits.
    Q_PROPERTY(alphaimage::PictureRef Picture READ Picture WRITE setPicture NOTIFY PictureChanged
                   DESIGNABLE false)
    Q_PROPERTY(int MaskColor READ MaskColor WRITE setMaskColor NOTIFY MaskColorChanged)
    Q_PROPERTY(bool AutoRedraw READ AutoRedraw WRITE setAutoRedraw NOTIFY AutoRedrawChanged)
    Q_PROPERTY(double Opacity READ Opacity WRITE setOpacity NOTIFY OpacityChanged)
    Q_PROPERTY(double Rotation READ Rotation WRITE setRotation NOTIFY RotationChanged)
    Q_PROPERTY(double Zoom READ Zoom WRITE setZoom NOTIFY ZoomChanged)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch NOTIFY StretchChanged)
    // The picture by file, for Designer and .ui files: a write loads it with GdipLoadPicture and
    // assigns it to Picture (none when it does not load); reads empty once Picture is set
    // otherwise.
    Q_PROPERTY(QString PictureFile READ PictureFile WRITE setPictureFile NOTIFY PictureFileChanged)
    Q_PROPERTY(QString LastError READ LastError NOTIFY LastErrorChanged)

public:
    // site null: the widget's own Qt services (pixels, run mode, may size itself). A given site
    // is not owned and must outlive the widget.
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
    QString PictureFile() const;

    void setPicture(const PictureRef& picture) { SetPicture(picture); }
    void setMaskColor(int colour) { SetMaskColor(colour); }
    void setAutoRedraw(bool value) { SetAutoRedraw(value); }
    void setOpacity(double value) { SetOpacity(static_cast<float>(value)); }
    void setRotation(double value) { SetRotation(static_cast<float>(value)); }
    void setZoom(double value) { SetZoom(static_cast<float>(value)); }
    void setStretch(bool value) { SetStretch(value); }
    void setPictureFile(const QString& fileName);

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

signals:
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

    void PictureChanged(const alphaimage::PictureRef& picture);
    void MaskColorChanged(int colour);
    void AutoRedrawChanged(bool value);
    void OpacityChanged(double value);
    void RotationChanged(double value);
    void ZoomChanged(double value);
    void StretchChanged(bool value);
    void PictureFileChanged(const QString& fileName);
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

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
#include <QPointF>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <memory>

// Saved "Picture" values travel through property bags as QVariant.
Q_DECLARE_METATYPE(alphaimage::PictureRef)

/// The AlphaImage widget and the pictures it shows.
namespace alphaimage {

class AlphaImagePrivate;

/// A widget that shows one picture with its per-pixel alpha, a colour key, an overall opacity, a
/// zoom, a rotation and stretching, over whatever lies beneath it.
///
/// Every member belongs to the GUI thread, as with any QWidget. Sizes and coordinates are in the
/// widget's own pixels (Qt's device-independent pixels) unless a ControlSite measures in another
/// ScaleUnit. A failure never reaches the caller: it is recorded in LastError(), and the Qt
/// idiom's picture setters also say why in errorString().
///
/// The properties come twice: as the C++ members in PascalCase (Opacity(), SetOpacity(), ...,
/// the names saved properties use) and as Qt properties in Qt's spelling (opacity, ...), for
/// Designer, setProperty() and style sheets. A Qt property's write has the effects of the setter
/// it stands for, in the same order; its NOTIFY signal follows them when the stored value
/// changed, whichever member wrote it.
class ALPHAIMAGE_EXPORT AlphaImage : public QWidget, public AlphaImageLoader {
    Q_OBJECT
    /// The picture shown, as a pixmap: see pixmap() and setPixmap().
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap NOTIFY pixmapChanged)
    /// The URL the picture was loaded from: see source() and setSource().
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    /// The colour keyed out of the picture, pure magenta at first: see maskColor().
    Q_PROPERTY(QColor maskColor READ maskColor WRITE setMaskColor NOTIFY maskColorChanged)
    /// Whether the finished image is kept between paints: see AutoRedraw().
    Q_PROPERTY(bool autoRedraw READ autoRedraw WRITE setAutoRedraw NOTIFY autoRedrawChanged)
    /// The overall opacity, 0 (invisible) to 1 (opaque): see Opacity().
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    /// The turn in degrees, clockwise on screen: see Rotation().
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    /// The scale of the picture, 1 for its own size: see Zoom().
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    /// Whether the picture is stretched over the whole widget: see Stretch().
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch NOTIFY stretchChanged)
    /// Where the picture lies in the widget, centred at first: see alignment().
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    /// How a stretched picture keeps its shape, ignored at first: see aspectRatioMode().
    Q_PROPERTY(Qt::AspectRatioMode aspectRatioMode READ aspectRatioMode WRITE setAspectRatioMode
                   NOTIFY aspectRatioModeChanged)
    /// The description of the most recent caught failure, read only: see lastError().
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    /// The same as lastError, under the name saved forms and scripts of the first release use.
    Q_PROPERTY(QString LastError READ LastError NOTIFY LastErrorChanged DESIGNABLE false)

public:
    /// A widget with no picture and the default property values. site null: the widget's own
    /// Qt services (a WidgetControlSite it owns: pixels, run mode, sizing itself unless a layout
    /// manages it). A given site is not owned and must outlive the widget.
    explicit AlphaImage(QWidget* parent = nullptr, ControlSite* site = nullptr);
    /// Releases the widget's own bitmaps; the picture is released only if nothing else holds it.
    ~AlphaImage() override;

    /// \name Pictures and how they are drawn, in Qt's idiom
    ///@{

    /// The picture shown, as a pixmap (a copy, with the picture's device pixel ratio), when it
    /// holds pixels (one set through SetPicture() too); null for none or a vector picture.
    QPixmap pixmap() const;
    /// The picture shown, as an image (a copy); null as for pixmap().
    QImage image() const;
    /// The URL last given to setSource(), also when it did not load; empty once the picture is
    /// replaced otherwise.
    QUrl source() const;
    /// Why the last setPixmap(), setImage() or setSource() showed no picture; empty after one
    /// that did. LastError() goes on recording the failures the other members catch.
    QString errorString() const;
    /// The colour key as a QColor: invalid when nothing is keyed out (MaskColor() -1).
    QColor maskColor() const;
    /// Qt's spelling of AutoRedraw().
    bool autoRedraw() const { return AutoRedraw(); }
    /// Qt's spelling of Opacity(): 0 (invisible) to 1 (opaque). Reads back the very value
    /// setOpacity() wrote (after clamping), though the widget draws with it as a float.
    qreal opacity() const;
    /// Qt's spelling of Rotation(): degrees, clockwise on screen; reads back what setRotation()
    /// wrote.
    qreal rotation() const;
    /// Qt's spelling of Zoom(): 1 for the picture's own size; reads back what setZoom() wrote.
    qreal zoom() const;
    /// Qt's spelling of Stretch().
    bool stretch() const { return Stretch(); }
    /// Where the picture lies in the widget when it does not fill it: Qt::AlignCenter at first.
    /// The horizontal flag (left, right, centre) and the vertical one (top, bottom, centre) are
    /// taken apart, a missing one centring that way; the picture's turned and zoomed outline
    /// touches the edges they name. Qt::AlignLeading and Qt::AlignTrailing follow the layout
    /// direction.
    Qt::Alignment alignment() const;
    /// How a stretched picture keeps its shape: Qt::IgnoreAspectRatio (at first) fills the
    /// widget; Qt::KeepAspectRatio fits the picture inside it, placed by alignment();
    /// Qt::KeepAspectRatioByExpanding covers it, cut at its edges. Without stretch() the
    /// picture keeps its shape anyway.
    Qt::AspectRatioMode aspectRatioMode() const;
    /// The description of the most recent caught failure; Qt's spelling of LastError().
    QString lastError() const { return LastError(); }

    ///@}

    /// \name Layouts
    ///@{

    /// The picture's size times |Zoom()|, turned by Rotation(): the smallest upright rectangle
    /// that holds the picture as drawn, in the widget's pixels; QWidget's own hint without a
    /// picture.
    QSize sizeHint() const override;
    /// The size a layout may not shrink the widget below: sizeHint() for a picture drawn at its
    /// size, nothing (0 x 0) for a stretched picture or none, which fit any size.
    QSize minimumSizeHint() const override;
    /// True for a stretched picture that keeps its aspect ratio: its height follows its width.
    bool hasHeightForWidth() const override;
    /// The height that shows a stretched picture of kept aspect ratio at width, whole.
    int heightForWidth(int width) const override;

    ///@}

    /// \name The control's own interface
    /// The widget as a control in a container, as its first release gave it: saved properties
    /// (InitNew(), ReadProperties(), WriteProperties()), the PascalCase properties the Qt ones
    /// above stand for (a Qt property writes through them), the composed image's pixels,
    /// repainting, the clipboard and translucent windows. Colours here are 0x00BBGGRR integers;
    /// lengths the container reports are in its ScaleUnit. The loaders come from
    /// AlphaImageLoader.
    ///@{

    /// A new instance placed in a designer: every property back to its default value.
    void InitNew();
    /// Loads a saved instance from bag (an empty bag gives the default values). A value of the
    /// wrong type, or a NaN or infinite Rotation or Zoom (a NaN Opacity), leaves the instance as
    /// it was and is recorded in LastError().
    void ReadProperties(const PropertyBag& bag);
    /// Saves the properties into bag: only the values that differ from a new instance's.
    void WriteProperties(PropertyBag& bag) const;
    /// A container notification; only "ScaleUnits" (the container's unit changed) is acted on.
    void AmbientChanged(const QString& name);

    /// The picture shown; null for none. Shared: the widget and the caller both hold it.
    PictureRef Picture() const;
    /// Shows picture (null for none), sharing it with the caller; the widget never changes it.
    /// Unless Stretch() is on, a widget that may size itself takes the picture's size times
    /// |Zoom()|.
    void SetPicture(const PictureRef& picture);
    /// The colour key as 0x00BBGGRR (0x000000FF is red); -1 keys nothing out. 0x00FF00FF (pure
    /// magenta) at first.
    int32_t MaskColor() const;
    /// Sets the colour key (0x00BBGGRR, or -1 for none): pixels of exactly that colour become
    /// transparent.
    void SetMaskColor(int32_t colour);
    /// Whether the finished image is kept while nothing changes, so that a repeated paint is a
    /// single blend; off at first.
    bool AutoRedraw() const;
    /// Turns the kept finished image on or off.
    void SetAutoRedraw(bool value);
    /// The overall opacity, 0 (invisible) to 1 (opaque); 1 at first.
    float Opacity() const;
    /// Sets the opacity; a value beyond 0..1 is clamped to it. NaN is refused into LastError()
    /// and changes nothing.
    void SetOpacity(float value);
    /// The turn of the picture about its centre, in degrees, clockwise on screen; 0 at first.
    /// Kept as given (any finite value); drawn modulo 360.
    float Rotation() const;
    /// Sets the turn in degrees, clockwise on screen. NaN or an infinity is refused into
    /// LastError() and changes nothing.
    void SetRotation(float value);
    /// The scale of the picture, 1 for its own size; 1 at first. Drawn and sized by its
    /// magnitude, so -2 draws as 2; a magnitude of 0.0001 or less draws at 1.
    float Zoom() const;
    /// Sets the scale. NaN or an infinity is refused into LastError() and changes nothing.
    void SetZoom(float value);
    /// Whether the picture is stretched over the widget's client rectangle, ignoring Zoom(); off
    /// at first.
    bool Stretch() const;
    /// Turns stretching on or off; turned off, a widget that may size itself takes the
    /// picture's size again.
    void SetStretch(bool value);
    /// One pixel, at (x, y) in the widget's pixels, of the composed image (the picture placed,
    /// zoomed and turned, before Opacity()), as straight 0xAARRGGBB; 0 outside it. Composes
    /// first when nothing is composed yet.
    uint32_t PixelARGB(int32_t x, int32_t y);
    /// Writes one pixel (x, y in the widget's pixels, straight 0xAARRGGBB) into the composed
    /// image without repainting; it shows at the next paint and lasts until the next
    /// composition.
    void SetPixelARGB(int32_t x, int32_t y, uint32_t argb);

    /// Drops the finished copy and repaints now (rebuilding the copy first while AutoRedraw() is
    /// on).
    void Refresh();
    /// Composes again, then Refresh(); does nothing before the first paint.
    void Repaint();

    /// Puts picture (converted like a shown picture, with the widget's colour key, without zoom,
    /// rotation or opacity) on the clipboard as a 32-bit straight-alpha bitmap: image/bmp with a
    /// BITMAPINFOHEADER and bit-field masks, plus the image itself for programs that paste Qt
    /// images. The picture is only read. False for no picture or a failure.
    bool GdipSetClipboardDib(const PictureRef& picture);
    /// As GdipSetClipboardDib(), with a BITMAPV5HEADER.
    bool GdipSetClipboardDibV5(const PictureRef& picture);

    /// Shows the composed image, with its per-pixel alpha and Opacity(), as the whole content of
    /// a top-level window (not owned), which becomes translucent. A window that holds this widget
    /// already shows it through its own painting. False for null, a child widget, or nothing
    /// composed yet.
    bool GdipUpdateLayeredWindow(QWidget* window);

    ///@}

public Q_SLOTS:
    /// Shows a copy of pixmap at its own device pixel ratio (1 to 8); a null pixmap shows none.
    /// A refusal shows none and says why in errorString().
    void setPixmap(const QPixmap& pixmap);
    /// Shows a copy of image at its own device pixel ratio (1 to 8); a null image shows none.
    /// A refusal shows none and says why in errorString().
    void setImage(const QImage& image);
    /// Shows the picture of a local file (a path or a file: URL) or a resource (qrc: or ":/"),
    /// loaded as GdipLoadPicture() loads it, the screen's \@2x file included. An empty URL
    /// always shows no picture, whatever showed before. The URL shown already does nothing,
    /// unless its load failed: then it is tried again. A refusal shows none and says why in
    /// errorString().
    void setSource(const QUrl& source);
    /// Reads source() again, as it is on disk now; does nothing without a source.
    void reload();
    /// Sets the colour key: an invalid colour keys nothing out (MaskColor() -1); a valid one keys
    /// out its red, green and blue, whatever its alpha. A system colour keys out what it stands
    /// for now.
    void setMaskColor(const QColor& colour);
    /// Qt's spelling of SetAutoRedraw().
    void setAutoRedraw(bool value) { SetAutoRedraw(value); }
    /// Qt's spelling of SetOpacity(), clamped to 0..1.
    void setOpacity(qreal value);
    /// Qt's spelling of SetRotation(): degrees, clockwise on screen.
    void setRotation(qreal value);
    /// Qt's spelling of SetZoom().
    void setZoom(qreal value);
    /// Qt's spelling of SetStretch().
    void setStretch(bool value) { SetStretch(value); }
    /// Places the picture: see alignment().
    void setAlignment(Qt::Alignment alignment);
    /// Sets how a stretched picture keeps its shape: see aspectRatioMode().
    void setAspectRatioMode(Qt::AspectRatioMode mode);

Q_SIGNALS:
    /// A left press and release inside the widget. clicked() follows it.
    void Click();
    /// Raised each time the composed bitmap is rebuilt, before the picture is drawn on it: what
    /// a handler draws with painter (active on the composed bitmap, in the widget's own pixels)
    /// lies beneath the picture, and the client rectangle (ClientLeft, ClientTop, ClientWidth,
    /// ClientHeight, in pixels, the whole widget at first) it leaves is where the picture goes.
    /// picture is the prepared picture (straight ARGB), or null when there is none. Both belong
    /// to the widget and are valid only during the call, on the GUI thread: connect directly.
    void OwnerDraw(QPainter* painter, int32_t& ClientLeft, int32_t& ClientTop, int32_t& ClientWidth,
                   int32_t& ClientHeight, const QImage* picture);
    /// A left double click. doubleClicked() follows it.
    void DblClick();
    /// A right press and release inside the widget. contextMenuRequested() follows it.
    void ContextMenu();
    /// A button pressed. Button: 1 left, 2 right, 4 middle; Shift: 1 shift, 2 control, 4 alt;
    /// X, Y in the container's unit (pixels for the default site). A handler's change to Button
    /// or Shift is what the widget goes on with.
    void MouseDown(int16_t& Button, int16_t& Shift, float X, float Y);
    /// The mouse moved; Button holds the buttons held down. Arguments as for MouseDown().
    void MouseMove(int16_t& Button, int16_t& Shift, float X, float Y);
    /// A button released; arguments as for MouseDown(). A handler that sets Button to -1 makes
    /// this release no click.
    void MouseUp(int16_t& Button, int16_t& Shift, float X, float Y);

    /// Raised after Click(), for the same press and release.
    void clicked();
    /// Raised after DblClick().
    void doubleClicked();
    /// Raised after ContextMenu(), for the same press and release.
    void contextMenuRequested();
    /// Raised after MouseDown(), in Qt's types: position in the widget's pixels, the button
    /// pressed, the buttons now held and the keyboard modifiers. Safe across threads and in
    /// queued connections, unlike MouseDown()'s out-parameters.
    void mousePressed(QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers);
    /// Raised after MouseMove(), in Qt's types: position, the buttons held and the modifiers.
    void mouseMoved(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    /// Raised after MouseUp(), in Qt's types: position, the button released, the buttons still
    /// held and the modifiers.
    void mouseReleased(QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers);

    /// The picture was replaced, by whichever member.
    void pixmapChanged();
    /// source() changed: set, or emptied when the picture was replaced otherwise.
    void sourceChanged(const QUrl& source);
    /// The colour key changed; colour is maskColor().
    void maskColorChanged(const QColor& colour);
    /// AutoRedraw() changed.
    void autoRedrawChanged(bool value);
    /// The stored Opacity() changed (after clamping).
    void opacityChanged(qreal value);
    /// Rotation() changed; value in degrees, clockwise.
    void rotationChanged(qreal value);
    /// Zoom() changed.
    void zoomChanged(qreal value);
    /// Stretch() changed.
    void stretchChanged(bool value);
    /// LastError() took a new description.
    void LastErrorChanged(const QString& description);
    /// lastError() took a new description; raised after LastErrorChanged().
    void lastErrorChanged(const QString& description);
    /// alignment() changed.
    void alignmentChanged(Qt::Alignment alignment);
    /// aspectRatioMode() changed.
    void aspectRatioModeChanged(Qt::AspectRatioMode mode);

protected:
    /// Composes when needed and draws the finished image with Opacity().
    void paintEvent(QPaintEvent* event) override;
    /// A new size composes again at the next paint.
    void resizeEvent(QResizeEvent* event) override;
    /// A hidden widget composes again when next shown.
    void hideEvent(QHideEvent* event) override;
    /// Raises MouseDown() for the left, right and middle buttons.
    void mousePressEvent(QMouseEvent* event) override;
    /// Raises MouseMove().
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Raises MouseUp(), then Click() or ContextMenu() when the release completes a press inside.
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Raises DblClick() for the left button; any other counts as a press.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class AlphaImagePrivate;
    std::unique_ptr<AlphaImagePrivate> d;
};

}  // namespace alphaimage

#pragma once

#include "scaleunit.h"

#include <alphaimage/alphaimage_export.h>

#include <QString>

class QPaintDevice;
class QPainter;
class QWidget;

namespace alphaimage {

/// What an AlphaImage asks of whatever holds it. The widget never reaches past this interface
/// for container services, so a designer, a container measured in other units or one that
/// refuses extents can be played by a test without a real host.
///
/// A site given to the widget is not owned by it and must outlive it; the widget calls it on the
/// GUI thread only.
class ALPHAIMAGE_EXPORT ControlSite {
public:
    virtual ~ControlSite() = default;

    /// Called once by the widget when it is created, before any other call; control is the
    /// widget, which the site does not own.
    virtual void AttachControl(QWidget* control) = 0;

    /// Runs the widget's paint handler before returning (when the widget can be shown at all).
    virtual void RepaintNow() = 0;
    /// The device the paint handler draws on; valid inside the paint handler only.
    virtual QPaintDevice* PaintSurface() = 0;
    /// The width of the widget's inside, in pixels.
    virtual float InnerWidth() const = 0;
    /// The height of the widget's inside, in pixels.
    virtual float InnerHeight() const = 0;
    /// A horizontal length converted from one unit to another.
    virtual float ConvertX(float value, ScaleUnit from, ScaleUnit to) const = 0;
    /// A vertical length converted from one unit to another.
    virtual float ConvertY(float value, ScaleUnit from, ScaleUnit to) const = 0;
    /// The widget's own native window, or null when it is drawn into its container.
    virtual QWidget* OwnWindow() const = 0;
    /// The window of the container the widget is drawn into, or null; not owned.
    virtual QWidget* ContainerWindow() const = 0;
    /// Whether the container fills nothing behind the widget, so that its transparent pixels
    /// show what lies beneath.
    virtual void SetBackgroundTransparent(bool transparent) = 0;
    /// One-pixel outline from (0, 0) to (width - 1, height - 1) in the container's drawing
    /// colour.
    virtual void DrawFrame(QPainter& surface) = 0;
    /// Whether the widget may size itself (SetExtent()); false while a layout sizes it.
    virtual bool CanSetExtent() const = 0;
    /// Width and height in the container's unit; false when the container refuses them.
    virtual bool SetExtent(float width, float height) = 0;
    /// "Twip", "Point", "Pixel", "Character", "Inch", "Millimeter" or "Centimeter".
    virtual QString ContainerScaleUnits() const = 0;
    /// True in a running program, false while a designer edits the form.
    virtual bool IsRunMode() const = 0;
    /// Tells a designer that the property name changed, so that it is saved.
    virtual void NotifyPropertyChanged(const QString& name) = 0;
    /// Horizontal twips (1/1440 inch) per screen pixel.
    virtual double ScreenTwipsPerPixelX() const = 0;
    /// Vertical twips (1/1440 inch) per screen pixel.
    virtual double ScreenTwipsPerPixelY() const = 0;
    /// Device pixels per pixel of the control's own units on the screen it shows on (1.5 at
    /// 150 %, 2 at 200 %): the control composes and paints at this resolution. A site that knows
    /// of no screen answers 1.
    virtual qreal DevicePixelRatio() const { return 1.0; }
};

/// Twips in one unit (twipsPerPixel for a pixel); characters are 120 twips wide and 240 twips
/// high (vertical).
ALPHAIMAGE_EXPORT double TwipsPerUnit(ScaleUnit unit, double twipsPerPixel, bool vertical);

/// The default site: the widget's own Qt services. Qt has no container units, so it measures in
/// pixels, always runs, and lets the widget size itself unless a layout manages it. Tests derive
/// from it to change one answer. A widget made without a site owns one of these.
class ALPHAIMAGE_EXPORT WidgetControlSite : public ControlSite {
public:
    void AttachControl(QWidget* control) override;
    void RepaintNow() override;
    QPaintDevice* PaintSurface() override;
    float InnerWidth() const override;
    float InnerHeight() const override;
    float ConvertX(float value, ScaleUnit from, ScaleUnit to) const override;
    float ConvertY(float value, ScaleUnit from, ScaleUnit to) const override;
    QWidget* OwnWindow() const override;
    QWidget* ContainerWindow() const override;
    void SetBackgroundTransparent(bool transparent) override;
    void DrawFrame(QPainter& surface) override;
    bool CanSetExtent() const override;
    bool SetExtent(float width, float height) override;
    QString ContainerScaleUnits() const override;
    bool IsRunMode() const override;
    void NotifyPropertyChanged(const QString& name) override;
    /// 15 always: Qt measures widgets in device-independent pixels of 1/96 inch, the unit picture
    /// sizes are recorded in; its logical DPI only sizes fonts.
    double ScreenTwipsPerPixelX() const override;
    double ScreenTwipsPerPixelY() const override;
    qreal DevicePixelRatio() const override;

protected:
    /// The widget attached, or null before AttachControl(); not owned.
    QWidget* Control() const { return m_control; }

private:
    QWidget* m_control = nullptr;
};

}  // namespace alphaimage

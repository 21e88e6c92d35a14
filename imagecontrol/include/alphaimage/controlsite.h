#pragma once

#include "scaleunit.h"

#include <alphaimage/alphaimage_export.h>

#include <QString>

class QPaintDevice;
class QPainter;
class QWidget;

namespace alphaimage {

// What an AlphaImage asks of whatever holds it. The widget never reaches past this interface
// for container services, so a designer, a container measured in other units or one that
// refuses extents can be played by a test without a real host.
class ALPHAIMAGE_EXPORT ControlSite {
public:
    virtual ~ControlSite() = default;

    // Called once by the widget when it is created, before any other call.
    virtual void AttachControl(QWidget* control) = 0;

    // Runs the widget's paint handler before returning (when the widget can be shown at all).
    virtual void RepaintNow() = 0;
    // The device the paint handler draws on; valid inside the paint handler only.
    virtual QPaintDevice* PaintSurface() = 0;
    virtual float InnerWidth() const = 0;
    virtual float InnerHeight() const = 0;
    virtual float ConvertX(float value, ScaleUnit from, ScaleUnit to) const = 0;
    virtual float ConvertY(float value, ScaleUnit from, ScaleUnit to) const = 0;
    // The widget's own native window, or null when it is drawn into its container.
    virtual QWidget* OwnWindow() const = 0;
    virtual QWidget* ContainerWindow() const = 0;
    virtual void SetBackgroundTransparent(bool transparent) = 0;
    // One-pixel outline from (0, 0) to (width - 1, height - 1) in the container's drawing colour.
    virtual void DrawFrame(QPainter& surface) = 0;
    virtual bool CanSetExtent() const = 0;
    // Width and height in the container's unit; false when the container refuses them.
    virtual bool SetExtent(float width, float height) = 0;
    // "Twip", "Point", "Pixel", "Character", "Inch", "Millimeter" or "Centimeter".
    virtual QString ContainerScaleUnits() const = 0;
    virtual bool IsRunMode() const = 0;
    virtual void NotifyPropertyChanged(const QString& name) = 0;
    virtual double ScreenTwipsPerPixelX() const = 0;
    virtual double ScreenTwipsPerPixelY() const = 0;
    // Device pixels per pixel of the control's own units on the screen it shows on (1.5 at 150 %,
    // 2 at 200 %): the control composes and paints at this resolution. A site that knows of no
    // screen answers 1.
    virtual qreal DevicePixelRatio() const { return 1.0; }
};

// Twips in one unit; characters are 120 twips wide and 240 twips high.
ALPHAIMAGE_EXPORT double TwipsPerUnit(ScaleUnit unit, double twipsPerPixel, bool vertical);

// The default site: the widget's own Qt services. Qt has no container units, so it measures in
// pixels, always runs, and lets the widget size itself unless a layout manages it. Tests derive
// from it to change one answer.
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
    // 15 always: Qt measures widgets in device-independent pixels of 1/96 inch, the unit picture
    // sizes are recorded in; its logical DPI only sizes fonts.
    double ScreenTwipsPerPixelX() const override;
    double ScreenTwipsPerPixelY() const override;
    qreal DevicePixelRatio() const override;

protected:
    QWidget* Control() const { return m_control; }

private:
    QWidget* m_control = nullptr;
};

}  // namespace alphaimage

#include "alphaimage/controlsite.h"

#include "pixels/units.h"

#include <QLayout>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace alphaimage {

double TwipsPerUnit(ScaleUnit unit, double twipsPerPixel, bool vertical) {
    switch (unit) {
        case ScaleUnit::Twip:
            return 1.0;
        case ScaleUnit::Point:
            return 20.0;
        case ScaleUnit::Pixel:
            return twipsPerPixel;
        case ScaleUnit::Character:
            return vertical ? 240.0 : 120.0;
        case ScaleUnit::Inch:
            return 1440.0;
        case ScaleUnit::Millimeter:
            return 1440.0 / 25.4;
        case ScaleUnit::Centimeter:
            return 1440.0 / 2.54;
    }
    return 1.0;
}

void WidgetControlSite::AttachControl(QWidget* control) { m_control = control; }

void WidgetControlSite::RepaintNow() {
    // repaint() paints synchronously when the widget is visible and does nothing otherwise.
    if (m_control != nullptr) m_control->repaint();
}

QPaintDevice* WidgetControlSite::PaintSurface() { return m_control; }

float WidgetControlSite::InnerWidth() const {
    return m_control != nullptr ? static_cast<float>(m_control->width()) : 0.0f;
}

float WidgetControlSite::InnerHeight() const {
    return m_control != nullptr ? static_cast<float>(m_control->height()) : 0.0f;
}

float WidgetControlSite::ConvertX(float value, ScaleUnit from, ScaleUnit to) const {
    const double tpp = ScreenTwipsPerPixelX();
    return static_cast<float>(value * TwipsPerUnit(from, tpp, false) /
                              TwipsPerUnit(to, tpp, false));
}

float WidgetControlSite::ConvertY(float value, ScaleUnit from, ScaleUnit to) const {
    const double tpp = ScreenTwipsPerPixelY();
    return static_cast<float>(value * TwipsPerUnit(from, tpp, true) / TwipsPerUnit(to, tpp, true));
}

QWidget* WidgetControlSite::OwnWindow() const {
    // A child widget is drawn into its top-level's surface: in window terms it is windowless.
    return m_control != nullptr && m_control->isWindow() ? m_control : nullptr;
}

QWidget* WidgetControlSite::ContainerWindow() const {
    if (m_control == nullptr) return nullptr;
    return m_control->isWindow() ? m_control->parentWidget() : m_control->window();
}

void WidgetControlSite::SetBackgroundTransparent(bool transparent) {
    if (m_control == nullptr) return;
    // A translucent top-level window shows the desktop through itself: nothing to fill either.
    const bool translucentWindow =
        m_control->isWindow() && m_control->testAttribute(Qt::WA_TranslucentBackground);
    m_control->setAutoFillBackground(!transparent && !translucentWindow);
}

void WidgetControlSite::DrawFrame(QPainter& surface) {
    if (m_control == nullptr) return;
    surface.save();
    surface.setRenderHint(QPainter::Antialiasing, false);
    surface.setPen(QPen(m_control->palette().color(QPalette::WindowText), 0));
    surface.setBrush(Qt::NoBrush);
    surface.drawRect(0, 0, m_control->width() - 1, m_control->height() - 1);
    surface.restore();
}

namespace {

bool heldBy(const QLayout& layout, const QWidget* widget) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == widget) return true;
        if (const QLayout* inner = item->layout(); inner != nullptr && heldBy(*inner, widget))
            return true;
    }
    return false;
}

}  // namespace

// A widget a layout manages is sized by the layout, from its size hint.
bool WidgetControlSite::CanSetExtent() const {
    if (m_control == nullptr) return false;
    const QWidget* parent = m_control->isWindow() ? nullptr : m_control->parentWidget();
    return parent == nullptr || parent->layout() == nullptr ||
           !heldBy(*parent->layout(), m_control);
}

bool WidgetControlSite::SetExtent(float width, float height) {
    if (m_control == nullptr) return false;
    const auto unit = static_cast<ScaleUnit>(pvScaleModeFromUnits(ContainerScaleUnits()));
    const double w = std::nearbyint(ConvertX(width, unit, ScaleUnit::Pixel));
    const double h = std::nearbyint(ConvertY(height, unit, ScaleUnit::Pixel));
    // An absurd extent (a huge zoom, a NaN) is refused rather than handed to the window system.
    if (!(w >= 0.0 && w <= QWIDGETSIZE_MAX && h >= 0.0 && h <= QWIDGETSIZE_MAX)) return false;
    m_control->resize(static_cast<int>(w), static_cast<int>(h));
    return true;
}

QString WidgetControlSite::ContainerScaleUnits() const { return QStringLiteral("Pixel"); }

bool WidgetControlSite::IsRunMode() const { return true; }

void WidgetControlSite::NotifyPropertyChanged(const QString& name) {
    // No designer marks anything for saving at run time.
    Q_UNUSED(name);
}

// A screen whose logical DPI is not 96 (a font DPI setting, or a scale factor Qt rounds away)
// must not resize pictures: a picture records its size at 96 dots per inch and is read back
// through this figure, so both sides use the same one.
double WidgetControlSite::ScreenTwipsPerPixelX() const { return 15.0; }

double WidgetControlSite::ScreenTwipsPerPixelY() const { return 15.0; }

qreal WidgetControlSite::DevicePixelRatio() const {
    return m_control != nullptr ? m_control->devicePixelRatioF() : 1.0;
}

}  // namespace alphaimage

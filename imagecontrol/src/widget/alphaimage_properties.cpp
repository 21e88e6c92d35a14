// Properties and life cycle: every write compares first and then runs its effects in a fixed
// order (preparation, self-sizing, invalidation, notification); loading reads straight into the
// fields and runs the effects once.
#include "alphaimage/alphaimage.h"
#include "picture/gdip.h"
#include "picture/guardedstep.h"
#include "pixels/units.h"

#include <QHideEvent>
#include <QResizeEvent>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace alphaimage {

namespace {

constexpr int32_t DefaultMaskColor = 0x00FF00FF;

// A saved value of the wrong type is a failure of the load step, not something to guess at.
template <typename T>
T savedValue(const PropertyBag& bag, const char* key, const T& defaultValue) {
    QVariant value = bag.ReadProperty(QString::fromLatin1(key), QVariant::fromValue(defaultValue));
    if (value.metaType() == QMetaType::fromType<T>()) return value.value<T>();
    if (!value.canConvert<T>() || !value.convert(QMetaType::fromType<T>()))
        throw std::invalid_argument(std::string("Saved property ") + key + " has the wrong type");
    return value.value<T>();
}

// NaN is no opacity, and NaN or an infinity no angle or zoom: such a number is refused where it
// comes in (an infinite opacity is clamped like any other beyond 0..1).
bool numberRefused(const char* name, float value) {
    return std::isnan(value) || (std::strcmp(name, "Opacity") != 0 && !std::isfinite(value));
}

std::invalid_argument refusedNumber(const char* name) {
    return std::invalid_argument(std::string("Недопустимое значение свойства ") + name);
}

}  // namespace

AlphaImage::AlphaImage(QWidget* parent, ControlSite* site) : QWidget(parent), m_site(site) {
    // The graphics layer has nothing to start on Qt; the call keeps the once-per-process step
    // visible.
    static const bool started = (gdip::GdiplusStartup(), true);
    Q_UNUSED(started);
    if (m_site == nullptr) {
        m_ownSite = std::make_unique<WidgetControlSite>();
        m_site = m_ownSite.get();
    }
    m_site->AttachControl(this);
    // Ready for use without a container's load step: the site's unit from the start.
    ContainerScaleMode = static_cast<int32_t>(pvScaleModeFromUnits(m_site->ContainerScaleUnits()));
    // Transparent pixels show what lies beneath; nothing is filled behind the picture.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The bitmaps, attribute sets and the cache are owned and released here; Picture is only a
// reference.
AlphaImage::~AlphaImage() = default;

void AlphaImage::pvAttachContainer() {
    ContainerScaleMode = static_cast<int32_t>(pvScaleModeFromUnits(m_site->ContainerScaleUnits()));
    m_site->SetBackgroundTransparent(m_site->OwnWindow() == nullptr);
}

void AlphaImage::InitNew() {
    pvGuarded([&] {
        pvAttachContainer();
        SetAutoRedraw(false);
        SetOpacity(1.0f);
        SetRotation(0.0f);
        SetZoom(1.0f);
        SetMaskColor(DefaultMaskColor);
        SetStretch(false);
    });
}

void AlphaImage::ReadProperties(const PropertyBag& bag) {
    pvGuarded([&] {
        pvAttachContainer();
        // Read everything first so a bad value leaves the instance as it was.
        const bool autoRedraw = savedValue<bool>(bag, "AutoRedraw", false);
        const float opacity = savedValue<float>(bag, "Opacity", 1.0f);
        const float rotation = savedValue<float>(bag, "Rotation", 0.0f);
        const float zoom = savedValue<float>(bag, "Zoom", 1.0f);
        const int32_t maskColor = savedValue<int32_t>(bag, "MaskColor", DefaultMaskColor);
        const bool stretch = savedValue<bool>(bag, "Stretch", false);
        const PictureRef picture = savedValue<PictureRef>(bag, "Picture", PictureRef{});
        for (const auto& [name, value] :
             {std::pair{"Opacity", opacity}, {"Rotation", rotation}, {"Zoom", zoom}})
            if (numberRefused(name, value)) throw refusedNumber(name);

        const bool oldAutoRedraw = m_autoRedraw;
        const float oldOpacity = m_opacity;
        const float oldRotation = m_rotation;
        const float oldZoom = m_zoom;
        const int32_t oldMaskColor = m_maskColor;
        const bool oldStretch = m_stretch;
        const PictureRef oldPicture = m_picture;

        m_autoRedraw = autoRedraw;
        // Opacity is kept within 0..1 whichever way it arrives.
        m_opacity = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
        m_rotation = rotation;
        m_zoom = zoom;
        m_maskColor = maskColor;
        m_stretch = stretch;
        m_picture = picture;

        pvPrepareOwnPicture();
        if (m_site->CanSetExtent() && !m_stretch) pvResizeToPicture();
        pvInvalidate();

        // Loading tells the container nothing, but Qt property watchers learn of every change.
        if (m_autoRedraw != oldAutoRedraw) emit AutoRedrawChanged(m_autoRedraw);
        if (m_opacity != oldOpacity) emit OpacityChanged(m_opacity);
        if (m_rotation != oldRotation) emit RotationChanged(m_rotation);
        if (m_zoom != oldZoom) emit ZoomChanged(m_zoom);
        if (m_maskColor != oldMaskColor) emit MaskColorChanged(m_maskColor);
        if (m_stretch != oldStretch) emit StretchChanged(m_stretch);
        if (m_picture != oldPicture) pvPictureReplaced();
    });
}

void AlphaImage::WriteProperties(PropertyBag& bag) const {
    const_cast<AlphaImage*>(this)->pvGuarded([&] {
        bag.WriteProperty(QStringLiteral("AutoRedraw"), m_autoRedraw, false);
        bag.WriteProperty(QStringLiteral("Opacity"), m_opacity, 1.0f);
        bag.WriteProperty(QStringLiteral("Rotation"), m_rotation, 0.0f);
        bag.WriteProperty(QStringLiteral("Zoom"), m_zoom, 1.0f);
        bag.WriteProperty(QStringLiteral("MaskColor"), m_maskColor, DefaultMaskColor);
        bag.WriteProperty(QStringLiteral("Stretch"), m_stretch, false);
        bag.WriteProperty(QStringLiteral("Picture"), QVariant::fromValue(m_picture),
                          QVariant::fromValue(PictureRef{}));
    });
}

void AlphaImage::AmbientChanged(const QString& name) {
    if (name == QLatin1String("ScaleUnits"))
        ContainerScaleMode =
            static_cast<int32_t>(pvScaleModeFromUnits(m_site->ContainerScaleUnits()));
}

void AlphaImage::pvNotify(const char* name) {
    m_site->NotifyPropertyChanged(QString::fromLatin1(name));
}

void AlphaImage::SetPicture(const PictureRef& picture) {
    if (picture == m_picture) return;
    m_picture = picture;
    pvPrepareOwnPicture();
    if (m_site->CanSetExtent() && !m_stretch) pvResizeToPicture();
    pvInvalidate();
    pvNotify("Picture");
    pvPictureReplaced();
}

void AlphaImage::pvPictureReplaced() {
    emit PictureChanged(m_picture);
    // The new picture is not the one PictureFile loaded (setPictureFile names its file after).
    if (!m_pictureFile.isEmpty()) {
        m_pictureFile.clear();
        emit PictureFileChanged(m_pictureFile);
    }
}

void AlphaImage::setPictureFile(const QString& fileName) {
    if (fileName == m_pictureFile) return;
    const PictureRef loaded = fileName.isEmpty() ? PictureRef{} : GdipLoadPicture(fileName);
    m_pictureFile.clear();  // so that replacing the picture announces the file once, below
    SetPicture(loaded);
    m_pictureFile = fileName;
    emit PictureFileChanged(m_pictureFile);
}

void AlphaImage::pvLastErrorChanged() { emit LastErrorChanged(LastError()); }

void AlphaImage::SetMaskColor(int32_t colour) {
    if (colour == m_maskColor) return;
    m_maskColor = colour;
    pvPrepareOwnPicture();
    pvInvalidate();
    pvNotify("MaskColor");
    emit MaskColorChanged(m_maskColor);
}

void AlphaImage::SetAutoRedraw(bool value) {
    if (value == m_autoRedraw) return;
    m_autoRedraw = value;
    pvInvalidate();
    pvNotify("AutoRedraw");
    emit AutoRedrawChanged(m_autoRedraw);
}

void AlphaImage::SetOpacity(float value) {
    if (numberRefused("Opacity", value)) return pvReportError(refusedNumber("Opacity"));
    // Compared unclamped: writing 2 twice repaints twice, since 2 never equals the stored 1.
    if (value == m_opacity) return;
    const float stored = m_opacity;
    m_opacity = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    pvInvalidate();
    pvNotify("Opacity");
    if (m_opacity != stored) emit OpacityChanged(m_opacity);
}

void AlphaImage::SetRotation(float value) {
    if (numberRefused("Rotation", value)) return pvReportError(refusedNumber("Rotation"));
    if (value == m_rotation) return;
    m_rotation = value;
    pvInvalidate();
    pvNotify("Rotation");
    emit RotationChanged(m_rotation);
}

void AlphaImage::SetZoom(float value) {
    if (numberRefused("Zoom", value)) return pvReportError(refusedNumber("Zoom"));
    if (value == m_zoom) return;
    m_zoom = value;
    if (m_site->CanSetExtent() && !m_stretch) pvResizeToPicture();
    pvInvalidate();
    pvNotify("Zoom");
    emit ZoomChanged(m_zoom);
}

void AlphaImage::SetStretch(bool value) {
    if (value == m_stretch) return;
    m_stretch = value;
    if (m_site->CanSetExtent() && !m_stretch) pvResizeToPicture();
    pvInvalidate();
    pvNotify("Stretch");
    emit StretchChanged(m_stretch);
}

void AlphaImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pvInvalidate();
}

void AlphaImage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Prepared = false;
}

double AlphaImage::ScreenTwipsPerPixelX() const { return m_site->ScreenTwipsPerPixelX(); }

qreal AlphaImage::pvLoadRatio() const { return m_site->DevicePixelRatio(); }

bool AlphaImage::pvPrepareOwnPicture() {
    if (!pvPreparePicture(m_picture, m_maskColor, PictureBitmap, PictureKey)) {
        // The picture prepared before is not this one: it is not shown in this one's place.
        PictureBitmap.reset();
        PictureKey.reset();
        m_pictureRatio = 1.0;
        return false;
    }
    m_pictureRatio = PictureBitmap && m_picture ? m_picture->DevicePixelRatio() : 1.0;
    return true;
}

QSize AlphaImage::sizeHint() const {
    // Layouts ask for the picture's own size at the current zoom.
    float iw = 0.0f;
    float ih = 0.0f;
    if (PictureBitmap && gdip::GdipGetImageDimension(PictureBitmap.get(), &iw, &ih) == gdip::Ok) {
        // In the widget's own pixels, however many the picture holds.
        const double z = std::fabs(static_cast<double>(m_zoom)) / m_pictureRatio;
        const double w = std::nearbyint(z * iw);
        const double h = std::nearbyint(z * ih);
        if (w >= 0.0 && w <= QWIDGETSIZE_MAX && h >= 0.0 && h <= QWIDGETSIZE_MAX)
            return {static_cast<int>(w), static_cast<int>(h)};
    }
    return QWidget::sizeHint();
}

}  // namespace alphaimage

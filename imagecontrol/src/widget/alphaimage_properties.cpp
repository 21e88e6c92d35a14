// Properties and life cycle: every write compares first and then runs its effects in a fixed
// order (preparation, self-sizing, invalidation, notification); loading reads straight into the
// fields and runs the effects once.
#include "alphaimage/alphaimage.h"
#include "picture/bitmap.h"
#include "picture/guardedstep.h"
#include "pixels/units.h"
#include "widget/alphaimage_p.h"

#include <QCoreApplication>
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
    return std::invalid_argument(
        QCoreApplication::translate("AlphaImage", "Invalid value of property %1")
            .arg(QLatin1String(name))
            .toStdString());
}

}  // namespace

AlphaImage::AlphaImage(QWidget* parent, ControlSite* site)
    : QWidget(parent), d(std::make_unique<AlphaImagePrivate>(this)) {
    d->m_site = site;
    if (d->m_site == nullptr) {
        d->m_ownSite = std::make_unique<WidgetControlSite>();
        d->m_site = d->m_ownSite.get();
    }
    // The loader asks the site for the screen and tells of failures through this widget.
    d->loader().host = d.get();
    d->m_site->AttachControl(this);
    // Ready for use without a container's load step: the site's unit from the start.
    d->ContainerScaleMode =
        static_cast<int32_t>(pvScaleModeFromUnits(d->m_site->ContainerScaleUnits()));
    // Transparent pixels show what lies beneath; nothing is filled behind the picture but what
    // a style sheet asks for (its background and border), as beneath a QLabel's.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_StyledBackground, true);
    d->pvInstallAccessible();
}

// The bitmaps, attribute sets and the cache are owned and released here; Picture is only a
// reference. The loader outlives the widget's state and answers for itself from here on.
AlphaImage::~AlphaImage() { d->loader().host = nullptr; }

PictureRef AlphaImage::Picture() const { return d->m_picture; }
int32_t AlphaImage::MaskColor() const { return d->m_maskColor; }
bool AlphaImage::AutoRedraw() const { return d->m_autoRedraw; }
float AlphaImage::Opacity() const { return d->m_opacity; }
float AlphaImage::Rotation() const { return d->m_rotation; }
float AlphaImage::Zoom() const { return d->m_zoom; }
bool AlphaImage::Stretch() const { return d->m_stretch; }

void AlphaImagePrivate::pvAttachContainer() {
    ContainerScaleMode = static_cast<int32_t>(pvScaleModeFromUnits(m_site->ContainerScaleUnits()));
    m_site->SetBackgroundTransparent(m_site->OwnWindow() == nullptr);
}

void AlphaImage::InitNew() {
    d->loader().pvGuarded([&] {
        d->pvAttachContainer();
        SetAutoRedraw(false);
        SetOpacity(1.0f);
        SetRotation(0.0f);
        SetZoom(1.0f);
        SetMaskColor(DefaultMaskColor);
        SetStretch(false);
    });
}

void AlphaImage::ReadProperties(const PropertyBag& bag) {
    d->loader().pvGuarded([&] {
        d->pvAttachContainer();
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

        const bool oldAutoRedraw = d->m_autoRedraw;
        const float oldOpacity = d->m_opacity;
        const float oldRotation = d->m_rotation;
        const float oldZoom = d->m_zoom;
        const int32_t oldMaskColor = d->m_maskColor;
        const bool oldStretch = d->m_stretch;
        const PictureRef oldPicture = d->m_picture;

        d->m_autoRedraw = autoRedraw;
        // Opacity is kept within 0..1 whichever way it arrives.
        d->m_opacity = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
        d->m_rotation = rotation;
        d->m_zoom = zoom;
        d->m_maskColor = maskColor;
        d->m_stretch = stretch;
        d->m_picture = picture;

        d->pvPrepareOwnPicture();
        if (d->m_site->CanSetExtent() && !d->m_stretch) d->pvResizeToPicture();
        d->pvInvalidate();
        d->pvHintMayHaveChanged();

        // Loading tells the container nothing, but Qt property watchers learn of every change.
        if (d->m_autoRedraw != oldAutoRedraw) emit autoRedrawChanged(d->m_autoRedraw);
        if (d->m_opacity != oldOpacity) emit opacityChanged(this->opacity());
        if (d->m_rotation != oldRotation) emit rotationChanged(this->rotation());
        if (d->m_zoom != oldZoom) emit zoomChanged(this->zoom());
        if (d->m_maskColor != oldMaskColor) emit maskColorChanged(this->maskColor());
        if (d->m_stretch != oldStretch) emit stretchChanged(d->m_stretch);
        if (d->m_picture != oldPicture) d->pvPictureReplaced();
    });
}

void AlphaImage::WriteProperties(PropertyBag& bag) const {
    d->loader().pvGuarded([&] {
        bag.WriteProperty(QStringLiteral("AutoRedraw"), d->m_autoRedraw, false);
        bag.WriteProperty(QStringLiteral("Opacity"), d->m_opacity, 1.0f);
        bag.WriteProperty(QStringLiteral("Rotation"), d->m_rotation, 0.0f);
        bag.WriteProperty(QStringLiteral("Zoom"), d->m_zoom, 1.0f);
        bag.WriteProperty(QStringLiteral("MaskColor"), d->m_maskColor, DefaultMaskColor);
        bag.WriteProperty(QStringLiteral("Stretch"), d->m_stretch, false);
        bag.WriteProperty(QStringLiteral("Picture"), QVariant::fromValue(d->m_picture),
                          QVariant::fromValue(PictureRef{}));
    });
}

void AlphaImage::AmbientChanged(const QString& name) {
    if (name == QLatin1String("ScaleUnits"))
        d->ContainerScaleMode =
            static_cast<int32_t>(pvScaleModeFromUnits(d->m_site->ContainerScaleUnits()));
}

void AlphaImagePrivate::pvNotify(const char* name) {
    m_site->NotifyPropertyChanged(QString::fromLatin1(name));
}

void AlphaImage::SetPicture(const PictureRef& picture) {
    if (picture == d->m_picture) return;
    d->m_picture = picture;
    d->m_pictureUnprepared = !d->pvPrepareOwnPicture();
    if (d->m_site->CanSetExtent() && !d->m_stretch) d->pvResizeToPicture();
    d->pvInvalidate();
    d->pvNotify("Picture");
    d->pvHintMayHaveChanged();
    d->pvPictureReplaced();
}

void AlphaImagePrivate::pvPictureReplaced() {
    emit q->pixmapChanged();
    // The new picture is not the one source loaded (setSource names its URL after).
    if (!m_source.isEmpty()) {
        m_source.clear();
        emit q->sourceChanged(m_source);
    }
}

void AlphaImagePrivate::LastErrorChanged() {
    emit q->LastErrorChanged(q->LastError());
    emit q->lastErrorChanged(q->LastError());
}

void AlphaImage::SetMaskColor(int32_t colour) {
    if (colour == d->m_maskColor) return;
    d->m_maskColor = colour;
    d->pvPrepareOwnPicture();
    d->pvInvalidate();
    d->pvNotify("MaskColor");
    d->pvHintMayHaveChanged();
    emit maskColorChanged(this->maskColor());
}

void AlphaImage::SetAutoRedraw(bool value) {
    if (value == d->m_autoRedraw) return;
    d->m_autoRedraw = value;
    d->pvInvalidate();
    d->pvNotify("AutoRedraw");
    emit autoRedrawChanged(d->m_autoRedraw);
}

void AlphaImage::SetOpacity(float value) {
    if (numberRefused("Opacity", value)) return d->loader().pvReportError(refusedNumber("Opacity"));
    // Compared unclamped: writing 2 twice repaints twice, since 2 never equals the stored 1.
    if (value == d->m_opacity) return;
    const float stored = d->m_opacity;
    d->m_opacity = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    d->pvInvalidate();
    d->pvNotify("Opacity");
    if (d->m_opacity != stored) emit opacityChanged(this->opacity());
}

void AlphaImage::SetRotation(float value) {
    if (numberRefused("Rotation", value))
        return d->loader().pvReportError(refusedNumber("Rotation"));
    if (value == d->m_rotation) return;
    d->m_rotation = value;
    d->pvInvalidate();
    d->pvNotify("Rotation");
    d->pvHintMayHaveChanged();  // the turned outline is what a layout is asked for
    emit rotationChanged(this->rotation());
}

void AlphaImage::SetZoom(float value) {
    if (numberRefused("Zoom", value)) return d->loader().pvReportError(refusedNumber("Zoom"));
    if (value == d->m_zoom) return;
    d->m_zoom = value;
    if (d->m_site->CanSetExtent() && !d->m_stretch) d->pvResizeToPicture();
    d->pvInvalidate();
    d->pvNotify("Zoom");
    d->pvHintMayHaveChanged();
    emit zoomChanged(this->zoom());
}

void AlphaImage::SetStretch(bool value) {
    if (value == d->m_stretch) return;
    d->m_stretch = value;
    if (d->m_site->CanSetExtent() && !d->m_stretch) d->pvResizeToPicture();
    d->pvInvalidate();
    d->pvNotify("Stretch");
    updateGeometry();  // the least size and height for width follow stretching
    emit stretchChanged(d->m_stretch);
}

void AlphaImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->pvInvalidate();
}

void AlphaImage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    d->Prepared = false;
}

double AlphaImagePrivate::ScreenTwipsPerPixelX() const { return m_site->ScreenTwipsPerPixelX(); }

qreal AlphaImagePrivate::LoadRatio() const { return m_site->DevicePixelRatio(); }

bool AlphaImagePrivate::pvPrepareOwnPicture() {
    // The bitmap prepared before is not held while its successor is made (the prepared pixels
    // stay shared for any other instance that shows them).
    PictureBitmap = QImage();
    if (!loader().pvPreparePicture(m_picture, m_maskColor, PictureBitmap, PictureKey)) {
        // The picture prepared before is not this one: it is not shown in this one's place.
        PictureBitmap = QImage();
        PictureKey.reset();
        m_pictureRatio = 1.0;
        return false;
    }
    m_pictureRatio = !PictureBitmap.isNull() && m_picture ? m_picture->DevicePixelRatio() : 1.0;
    return true;
}

}  // namespace alphaimage

// The widget in Qt's own idiom: pictures as QPixmap, QImage and QUrl, the colour key as a QColor,
// refusals as an errorString(), and a size hint that layouts hear of when it moves.
#include "alphaimage/alphaimage.h"
#include "pixels/units.h"
#include "widget/alphaimage_p.h"

#include <QAccessible>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace alphaimage {

namespace {

// The file a URL names: a local file, a resource (qrc: or ":/"), or a plain path; empty for any
// other scheme.
QString fileOf(const QUrl& source) {
    if (source.isLocalFile()) return source.toLocalFile();
    if (source.scheme() == QLatin1String("qrc")) return QLatin1Char(':') + source.path();
    if (source.scheme().isEmpty()) return source.path();
    return {};
}

// Why a file gave no picture, as far as the file and Qt's decoders tell.
QString unreadableReason(const QString& fileName) {
    const QFileInfo file(fileName);
    if (!file.exists()) return AlphaImage::tr("no such file");
    if (!file.isFile()) return AlphaImage::tr("not a file");
    if (file.size() == 0) return AlphaImage::tr("the file is empty");
    QImageReader reader(fileName);
    if (reader.read().isNull()) return reader.errorString();
    return AlphaImage::tr("the picture could not be loaded");
}

}  // namespace

QPixmap AlphaImage::pixmap() const {
    const QImage pixels = image();
    return pixels.isNull() ? QPixmap() : QPixmap::fromImage(pixels);
}

void AlphaImage::setPixmap(const QPixmap& pixmap) { setImage(pixmap.toImage()); }

QImage AlphaImage::image() const {
    const PictureRef& picture = d->m_picture;
    if (!picture) return {};
    QImage pixels;
    if (picture->Type() == PictureObject::Icon)
        pixels = picture->IconColour();
    else if (picture->Type() == PictureObject::Bitmap)
        pixels = picture->BitmapImage();
    if (!pixels.isNull()) pixels.setDevicePixelRatio(picture->DevicePixelRatio());
    return pixels;
}

void AlphaImage::setImage(const QImage& image) {
    if (image.isNull()) return d->pvShowNoPicture();
    const qreal ratio = image.devicePixelRatio();
    if (!(ratio >= 1.0 && ratio <= 8.0))
        return d->pvShowQtPicture(
            nullptr, tr("The picture's device pixel ratio %1 is not within 1 to 8").arg(ratio));
    // Converted as the loaders convert a decoded image, within the same limits.
    const PictureRef picture = d->loader().pvLoadPicture(
        image.convertToFormat(QImage::Format_ARGB32), nullptr, 0.0f, 0.0f, ratio);
    d->pvShowQtPicture(picture, {});
}

QUrl AlphaImage::source() const { return d->m_source; }

void AlphaImage::setSource(const QUrl& source) {
    if (source.isEmpty()) {
        // No picture, whichever way the one shown came.
        if (!d->m_picture && d->m_source.isEmpty() && d->m_errorString.isEmpty()) return;
        const bool hadSource = !d->m_source.isEmpty();
        d->m_source.clear();
        d->pvShowNoPicture();
        if (hadSource) emit sourceChanged(d->m_source);
        return;
    }
    // The URL shown already is left alone; one whose load failed is tried again.
    if (source == d->m_source && d->m_errorString.isEmpty()) return;
    d->pvShowSource(source);
}

void AlphaImage::reload() {
    const QUrl source = d->m_source;  // a copy: showing it clears the member first
    if (!source.isEmpty()) d->pvShowSource(source);
}

void AlphaImagePrivate::pvShowSource(const QUrl& source) {
    QString refusal;
    const PictureRef loaded = pvLoadSource(source, refusal);
    const bool announce = source != m_source;
    m_source.clear();  // so that replacing the picture does not announce the URL's loss
    pvShowQtPicture(loaded, refusal);
    m_source = source;
    if (announce) {
        emit q->sourceChanged(m_source);
        // Unless the program named the widget, its accessible name is the file's.
        if (QAccessible::isActive() && q->accessibleName().isEmpty()) {
            QAccessibleEvent event(q, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

PictureRef AlphaImagePrivate::pvLoadSource(const QUrl& source, QString& refusal) {
    const QString fileName = fileOf(source);
    if (fileName.isEmpty()) {
        refusal = AlphaImage::tr("Cannot load %1: the URL scheme \"%2\" is not supported")
                      .arg(source.toDisplayString(), source.scheme());
        return nullptr;
    }
    PictureRef picture = q->GdipLoadPicture(fileName);
    if (!picture)
        refusal = AlphaImage::tr("Cannot load %1: %2")
                      .arg(source.toDisplayString(), unreadableReason(fileName));
    return picture;
}

void AlphaImagePrivate::pvShowQtPicture(const PictureRef& picture, const QString& refusal) {
    q->SetPicture(picture);
    m_errorString = refusal;
    if (m_errorString.isEmpty() && (!m_picture || m_pictureUnprepared))
        m_errorString = AlphaImage::tr("The picture cannot be prepared for drawing");
}

void AlphaImagePrivate::pvShowNoPicture() {
    q->SetPicture(nullptr);
    m_errorString.clear();
}

QString AlphaImage::errorString() const { return d->m_errorString; }

namespace {

// A value written as a qreal, while the widget still draws with the float it was stored as.
qreal readBack(double written, float stored) {
    return static_cast<float>(written) == stored ? written : static_cast<double>(stored);
}

}  // namespace

qreal AlphaImage::opacity() const { return readBack(d->m_opacityWritten, d->m_opacity); }
qreal AlphaImage::rotation() const { return readBack(d->m_rotationWritten, d->m_rotation); }
qreal AlphaImage::zoom() const { return readBack(d->m_zoomWritten, d->m_zoom); }

// Each remembers the exact value first, so that the notification it sends carries it.
void AlphaImage::setOpacity(qreal value) {
    if (!std::isnan(value)) d->m_opacityWritten = std::clamp(value, 0.0, 1.0);
    SetOpacity(static_cast<float>(value));
}

void AlphaImage::setRotation(qreal value) {
    if (std::isfinite(value)) d->m_rotationWritten = value;
    SetRotation(static_cast<float>(value));
}

void AlphaImage::setZoom(qreal value) {
    if (std::isfinite(value)) d->m_zoomWritten = value;
    SetZoom(static_cast<float>(value));
}

QColor AlphaImage::maskColor() const {
    if (d->m_maskColor == -1) return {};
    return QColor::fromRgb(pvColorToArgb(d->m_maskColor, 1.0));
}

void AlphaImage::setMaskColor(const QColor& colour) {
    if (!colour.isValid()) return SetMaskColor(-1);
    const QRgb rgb = colour.rgb();
    SetMaskColor(qBlue(rgb) << 16 | qGreen(rgb) << 8 | qRed(rgb));  // 0x00BBGGRR
}

void AlphaImagePrivate::pvHintMayHaveChanged() {
    const QSize hint = q->sizeHint();
    if (hint == m_hintedSize) return;
    m_hintedSize = hint;
    q->updateGeometry();
}

}  // namespace alphaimage

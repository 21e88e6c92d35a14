// The widget in a layout: the size hints that hold the picture as drawn, height for width when a
// stretched picture keeps its shape, and where alignment() puts the picture in the widget.
#include "alphaimage/alphaimage.h"
#include "picture/draw.h"
#include "widget/alphaimage_p.h"

#include <QStyle>

#include <cmath>

namespace alphaimage {

namespace {

// Whole pixels that hold a length, with a tolerance for the rounding of a turn's sine and cosine.
int pixelsHolding(double length) {
    const double whole = std::ceil(length - 1e-6);
    return whole <= 0.0 ? 0 : whole >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : static_cast<int>(whole);
}

// The upright outline of a w x h rectangle turned by degrees.
QSizeF outlineTurned(double w, double h, double degrees) {
    const double quarterTurns = degrees / 90.0;
    if (quarterTurns == std::nearbyint(quarterTurns)) {
        // Exact for the right angles, where a computed cosine would be a hair above 0.
        return std::fmod(std::fabs(quarterTurns), 2.0) == 1.0 ? QSizeF(h, w) : QSizeF(w, h);
    }
    const double radians = degrees * M_PI / 180.0;
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    return {w * c + h * s, w * s + h * c};
}

}  // namespace

QSizeF AlphaImagePrivate::pvPictureSize() const {
    if (PictureBitmap.isNull()) return {};
    return {PictureBitmap.width() / m_pictureRatio, PictureBitmap.height() / m_pictureRatio};
}

QSizeF AlphaImagePrivate::pvDrawnSize() const {
    const float absZoom = std::fabs(m_zoom);
    const double z = absZoom > MinimumZoom ? absZoom : 1.0;
    const QSizeF picture = pvPictureSize();
    return outlineTurned(picture.width() * z, picture.height() * z, m_rotation);
}

bool AlphaImagePrivate::pvPlacedAsDefault() const {
    if (m_stretch) return m_aspectRatioMode == Qt::IgnoreAspectRatio;
    // A missing flag is centred that way.
    const Qt::Alignment h = m_alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = m_alignment & Qt::AlignVertical_Mask;
    return (h == 0 || h == Qt::AlignHCenter) && (v == 0 || v == Qt::AlignVCenter);
}

void AlphaImagePrivate::pvPlaceInClient(int32_t& left, int32_t& top, int32_t& width,
                                        int32_t& height) const {
    if (PictureBitmap.isNull() || pvPlacedAsDefault() || width < 1 || height < 1) return;
    // The rectangle the picture takes: stretched to the client rectangle's shape kept its own,
    // or the outline it is drawn with; the picture is centred in it, as in the whole client
    // rectangle before.
    QSize taken;
    if (m_stretch) {
        taken = pvPictureSize().scaled(QSizeF(width, height), m_aspectRatioMode).toSize();
    } else {
        const QSizeF drawn = pvDrawnSize();
        taken = QSize(pixelsHolding(drawn.width()), pixelsHolding(drawn.height()));
    }
    const auto place = [](int32_t& start, int32_t& length, int32_t wanted, bool toStart, bool toEnd,
                          bool centred) {
        if (toStart) {
            length = wanted;
        } else if (toEnd) {
            start += length - wanted;
            length = wanted;
        } else if (centred) {
            start += (length - wanted) / 2;
            length = wanted;
        }
    };
    // No horizontal flag is centred here, not left as QStyle would make it.
    const Qt::Alignment h = m_alignment & Qt::AlignHorizontal_Mask
                                ? QStyle::visualAlignment(q->layoutDirection(), m_alignment)
                                : Qt::AlignHCenter;
    // Drawn at its own size, a centred picture stays where it always was; a stretched one is
    // fitted each way.
    place(left, width, taken.width(), h & Qt::AlignLeft, h & Qt::AlignRight, m_stretch);
    place(top, height, taken.height(), m_alignment & Qt::AlignTop, m_alignment & Qt::AlignBottom,
          m_stretch);
}

Qt::Alignment AlphaImage::alignment() const { return d->m_alignment; }

void AlphaImage::setAlignment(Qt::Alignment alignment) {
    if (alignment == d->m_alignment) return;
    d->m_alignment = alignment;
    d->pvInvalidate();
    emit alignmentChanged(alignment);
}

Qt::AspectRatioMode AlphaImage::aspectRatioMode() const { return d->m_aspectRatioMode; }

void AlphaImage::setAspectRatioMode(Qt::AspectRatioMode mode) {
    if (mode == d->m_aspectRatioMode) return;
    d->m_aspectRatioMode = mode;
    d->pvInvalidate();
    updateGeometry();  // height for width comes or goes
    emit aspectRatioModeChanged(mode);
}

QSize AlphaImage::sizeHint() const {
    // Layouts ask for the picture's own size at the current zoom, turned as it is drawn.
    if (!d->PictureBitmap.isNull()) {
        const auto iw = static_cast<float>(d->PictureBitmap.width());
        const auto ih = static_cast<float>(d->PictureBitmap.height());
        // In the widget's own pixels, however many the picture holds.
        const double z = std::fabs(static_cast<double>(d->m_zoom)) / d->m_pictureRatio;
        const double w = std::nearbyint(z * iw);
        const double h = std::nearbyint(z * ih);
        if (w >= 0.0 && w <= QWIDGETSIZE_MAX && h >= 0.0 && h <= QWIDGETSIZE_MAX) {
            const QSizeF turned = outlineTurned(w, h, d->m_rotation);
            return {pixelsHolding(turned.width()), pixelsHolding(turned.height())};
        }
    }
    return QWidget::sizeHint();
}

QSize AlphaImage::minimumSizeHint() const {
    // A picture drawn at its size is cut by anything smaller; a stretched one fits any size.
    if (d->PictureBitmap.isNull() || d->m_stretch) return {0, 0};
    return sizeHint();
}

bool AlphaImage::hasHeightForWidth() const {
    return d->m_stretch && d->m_aspectRatioMode != Qt::IgnoreAspectRatio &&
           !d->PictureBitmap.isNull();
}

int AlphaImage::heightForWidth(int width) const {
    const QSizeF picture = d->pvPictureSize();
    if (!hasHeightForWidth() || picture.width() <= 0.0) return QWidget::heightForWidth(width);
    return static_cast<int>(std::lround(width * picture.height() / picture.width()));
}

}  // namespace alphaimage

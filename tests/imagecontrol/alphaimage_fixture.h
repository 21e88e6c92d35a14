#pragma once

// Shared pieces of the AlphaImage tests: a container that records what the widget asks of it,
// small pictures with known pixels, and a render of the widget onto a transparent image.

#include "alphaimage/alphaimage.h"
#include "alphaimage/controlsite.h"
#include "alphaimage/pictureobject.h"
#include "alphaimage/propertybag.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include <cstdint>

using namespace alphaimage;

// Plays a container: a designer or a running program, any unit, extents allowed or refused.
// Everything else is the widget's own Qt services; each request is logged in order.
class RecordingSite : public WidgetControlSite {
public:
    bool runMode = true;
    bool canSetExtent = false;
    qreal ratio = 1.0;    // the screen's device pixel ratio
    double twips = 15.0;  // twips per screen pixel
    QString units = QStringLiteral("Pixel");
    QStringList log;

    void RepaintNow() override {
        log << QStringLiteral("RepaintNow");
        WidgetControlSite::RepaintNow();
    }
    bool CanSetExtent() const override { return canSetExtent; }
    bool SetExtent(float width, float height) override {
        log << QStringLiteral("SetExtent %1 %2").arg(double(width)).arg(double(height));
        return WidgetControlSite::SetExtent(width, height);
    }
    QString ContainerScaleUnits() const override { return units; }
    bool IsRunMode() const override { return runMode; }
    qreal DevicePixelRatio() const override { return ratio; }
    double ScreenTwipsPerPixelX() const override { return twips; }
    void NotifyPropertyChanged(const QString& name) override {
        log << QStringLiteral("Notify ") + name;
    }

    int count(const QString& entry) const { return static_cast<int>(log.count(entry)); }
};

// A loaded instance of a fixed size on a screen of the given ratio, held by a window like every
// instance on the table (the container does not let it size itself).
struct LoadedInstance {
    RecordingSite site;
    QWidget window;
    AlphaImage& image = *new AlphaImage(&window, &site);

    explicit LoadedInstance(QSize size, qreal ratio = 1.0) {
        site.ratio = ratio;
        image.resize(size);
        image.ReadProperties(VariantPropertyBag());
    }
};

// A picture as the loaders make it: an icon holding premultiplied pixels, from straight ones.
inline PictureRef iconPicture(const QImage& straight) {
    return PictureObject::CreateIcon(straight.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                     QImage());
}

// w x h, split into four quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right.
inline QImage quadrants(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            image.setPixel(x, y,
                           !bottom ? (right ? 0xFF00FF00u : 0xFFFF0000u)
                                   : (right ? 0xFFFFFFFFu : 0xFF0000FFu));
        }
    return image;
}

inline QImage filled(int w, int h, QRgb straight) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(straight);
    return image;
}

inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the widget paints over a transparent background, straight ARGB.
inline QImage rendered(QWidget& widget) {
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    widget.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    return target.convertToFormat(QImage::Format_ARGB32);
}

// Counts OwnerDraw events (connected directly, as the reference arguments need).
struct OwnerDrawCounter {
    int count = 0;
    explicit OwnerDrawCounter(AlphaImage& image) {
        QObject::connect(
            &image, &AlphaImage::OwnerDraw, &image,
            [this](QPainter*, int32_t&, int32_t&, int32_t&, int32_t&, const QImage*) { ++count; },
            Qt::DirectConnection);
    }
};

// Layered windows: a translucent top-level window whose whole content is an image with per-pixel
// alpha. Qt gives a top-level window an alpha channel through WA_TranslucentBackground; what it
// shows is painted here from the image last handed to it.
#include "alphaimage/alphaimage.h"
#include "picture/bitmap.h"
#include "picture/guardedstep.h"
#include "pixels/units.h"
#include "widget/alphaimage_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace alphaimage {

namespace {

// Lives as a child of the layered window and paints it in place of the window's own painting.
class LayeredContent : public QObject {
public:
    explicit LayeredContent(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("AlphaImageLayeredContent"));
        window->installEventFilter(this);
    }

    // True when the window has to be painted again.
    bool SetContent(const QImage& image, int alpha) {
        if (alpha == m_alpha && image == m_image) return false;
        m_image = image;
        m_alpha = alpha;
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::Paint) return false;
        QPainter painter(m_window);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(m_window->rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(m_alpha / 255.0);
        painter.drawImage(0, 0, m_image);
        return true;
    }

private:
    QWidget* m_window;
    QImage m_image;
    int m_alpha = 255;
};

}  // namespace

bool AlphaImage::GdipUpdateLayeredWindow(QWidget* window) {
    return d->loader().pvGuarded([&]() -> bool {
        // Only a top-level window can carry its own alpha channel on a desktop.
        if (window == nullptr || !window->isWindow()) return false;
        // A window that holds this widget already shows its painting, with the alpha the window
        // was given when it was made; its flags are not changed under its own paint.
        const bool holdsThis = window == this || window->isAncestorOf(this);
        if (!holdsThis && !window->testAttribute(Qt::WA_TranslucentBackground)) {
            // The alpha channel is chosen when the native window is made: a window already on
            // screen shows the image over black until it is made again.
            if (!window->testAttribute(Qt::WA_WState_Created))
                window->setWindowFlag(Qt::FramelessWindowHint, true);
            window->setAttribute(Qt::WA_TranslucentBackground, true);
        }
        if (QGuiApplication::primaryScreen() == nullptr) return false;
        if (!d->ComposedBitmap) return false;
        QImage image = imaging::platformFromBitmap(*d->ComposedBitmap, 0);
        if (image.isNull()) return false;
        image.setDevicePixelRatio(d->m_composedRatio);  // drawn 1:1 on a screen of that ratio
        if (holdsThis) {
            if (!d->m_painting) update();
            return true;
        }
        // What a layered window shows is the image alone, not a background beneath it.
        window->setAutoFillBackground(false);
        auto* content = dynamic_cast<LayeredContent*>(window->findChild<QObject*>(
            QStringLiteral("AlphaImageLayeredContent"), Qt::FindDirectChildrenOnly));
        if (content == nullptr) content = new LayeredContent(window);
        const int alpha =
            static_cast<int>(std::clamp(std::nearbyint(d->m_opacity * 255.0), 0.0, 255.0));
        if (content->SetContent(image, alpha)) window->update();
        return true;
    });
}

}  // namespace alphaimage

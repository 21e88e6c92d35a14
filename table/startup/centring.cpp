#include "startup/centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace taviro {

namespace {

// Waits for the first sign of a frame (the window manager moves the client area down by the
// title bar when it adds one), centres the frame once and then lets go, so that a window the
// player moves afterwards stays where he put it.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show) &&
            window_->frameGeometry().size() != window_->size()) {
            if (const QScreen* screen = window_->screen()) {
                window_->move(CentredFramePosition(window_->frameGeometry().size(),
                                                   screen->availableGeometry()));
            }
            deleteLater();
            window_->removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

QPoint CentredFramePosition(QSize frameSize, const QRect& available) {
    QRect frame(QPoint(0, 0), frameSize);
    frame.moveCenter(available.center());
    return frame.topLeft();
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(CentredFramePosition(window->size(), screen->availableGeometry()));
    }
    new FrameCentring(window);
}

}  // namespace taviro

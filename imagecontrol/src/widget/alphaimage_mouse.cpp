// Mouse reports of the widget: the three raw events in the container's unit, and the clicks it
// makes itself from a press and a release inside its rectangle.
#include "alphaimage/alphaimage.h"
#include "picture/guardedstep.h"
#include "pixels/units.h"
#include "widget/alphaimage_p.h"

#include <QMouseEvent>

#include <exception>

namespace alphaimage {

namespace {

constexpr int16_t LeftButton = 1;
constexpr int16_t RightButton = 2;
constexpr int16_t MiddleButton = 4;

int16_t buttonBits(Qt::MouseButtons buttons) {
    int16_t bits = 0;
    if (buttons & Qt::LeftButton) bits |= LeftButton;
    if (buttons & Qt::RightButton) bits |= RightButton;
    if (buttons & Qt::MiddleButton) bits |= MiddleButton;
    return bits;
}

int16_t shiftBits(Qt::KeyboardModifiers modifiers) {
    int16_t bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= 1;
    if (modifiers & Qt::ControlModifier) bits |= 2;
    if (modifiers & Qt::AltModifier) bits |= 4;
    return bits;
}

}  // namespace

QPointF AlphaImagePrivate::pvToContainer(QPointF pixels) const {
    const auto unit = static_cast<ScaleUnit>(ContainerScaleMode);
    return {m_site->ConvertX(static_cast<float>(pixels.x()), ScaleUnit::Pixel, unit),
            m_site->ConvertY(static_cast<float>(pixels.y()), ScaleUnit::Pixel, unit)};
}

void AlphaImagePrivate::pvMouseDown(int16_t button, int16_t shift, QPointF pixels) {
    const QPointF at = pvToContainer(pixels);
    emit q->MouseDown(button, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
    DownButton = button;
}

void AlphaImagePrivate::pvMouseMove(int16_t button, int16_t shift, QPointF pixels) {
    const QPointF at = pvToContainer(pixels);
    emit q->MouseMove(button, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void AlphaImagePrivate::pvMouseUp(int16_t button, int16_t shift, QPointF pixels) {
    // A failure forgets the pending press, as a completed release does.
    const bool completed = loader().pvGuarded([&] {
        const QPointF at = pvToContainer(pixels);
        emit q->MouseUp(button, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
        if (button == -1)
            return true;  // the handler cancelled the click; the pending press stays remembered
        // Inside is judged on the widget's own pixels, so the container's unit cannot move the
        // edge.
        const double x = static_cast<float>(pixels.x());
        const double y = static_cast<float>(pixels.y());
        const bool inside = x >= 0.0 && x < m_site->InnerWidth() && y >= 0.0 &&
                            y < m_site->InnerHeight() && button != 0;
        const int16_t pressed = DownButton;
        DownButton = 0;
        if (inside) {
            const int b = pressed & button;
            if (b & LeftButton) {
                emit q->Click();
                emit q->clicked();
            } else if (b & RightButton) {
                emit q->ContextMenu();
                emit q->contextMenuRequested();
            }
        }
        return true;
    });
    if (!completed) DownButton = 0;
}

void AlphaImagePrivate::pvDblClick() {
    DownButton = LeftButton;
    emit q->DblClick();
    emit q->doubleClicked();
}

void AlphaImage::mousePressEvent(QMouseEvent* event) {
    const int16_t button = buttonBits(event->button());
    if (button == 0) {
        event->ignore();
        return;
    }
    d->pvMouseDown(button, shiftBits(event->modifiers()), event->position());
    emit mousePressed(event->position(), event->button(), event->buttons(), event->modifiers());
}

void AlphaImage::mouseMoveEvent(QMouseEvent* event) {
    d->pvMouseMove(buttonBits(event->buttons()), shiftBits(event->modifiers()), event->position());
    emit mouseMoved(event->position(), event->buttons(), event->modifiers());
}

void AlphaImage::mouseReleaseEvent(QMouseEvent* event) {
    const int16_t button = buttonBits(event->button());
    if (button == 0) {
        event->ignore();
        return;
    }
    d->pvMouseUp(button, shiftBits(event->modifiers()), event->position());
    emit mouseReleased(event->position(), event->button(), event->buttons(), event->modifiers());
}

void AlphaImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double click is reported as one; any other takes the place of a second press.
    if (event->button() == Qt::LeftButton)
        d->pvDblClick();
    else
        mousePressEvent(event);
}

}  // namespace alphaimage

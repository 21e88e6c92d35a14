#include "widgets/captionbutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace taviro {

void CaptionButton::paintEvent(QPaintEvent* event) {
    // What QPushButton paints, with the caption left out where the paint is clipped away from it.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption is centred in the button's contents: a band of its lines' height across the
    // whole button holds it, a little more for glyphs that ink past their line box (laying the
    // caption out to find its exact place would cost what drawing it does).
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const qsizetype lines = option.text.count(QLatin1Char('\n')) + 1;
    const int half = static_cast<int>(lines) * option.fontMetrics.height() / 2 +
                     option.fontMetrics.height() / 4 + 1;
    const QRect caption(0, contents.center().y() - half, width(), 2 * half + 1);
    if (!event->region().intersects(caption)) {
        option.text.clear();
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}

void CaptionButton::mouseReleaseEvent(QMouseEvent* event) {
    ReleaseWithThePaintHeld([this, event] { QPushButton::mouseReleaseEvent(event); });
}

void CaptionButton::keyReleaseEvent(QKeyEvent* event) {
    ReleaseWithThePaintHeld([this, event] { QPushButton::keyReleaseEvent(event); });
}

void CaptionButton::ReleaseWithThePaintHeld(const std::function<void()>& release) {
    if (!isDown()) {
        release();  // not the end of a click (a key the button does not take, say): nothing to hold
        return;
    }
    setUpdatesEnabled(false);
    // A click that opens a message box paints in the box's event loop: the button comes up there,
    // before the box (a posted call runs ahead of the paint, which Qt posts at low priority).
    QMetaObject::invokeMethod(
        this, [this] { setUpdatesEnabled(true); }, Qt::QueuedConnection);
    release();
    setUpdatesEnabled(true);  // asks for the whole button to be painted with the rest
}

}  // namespace taviro

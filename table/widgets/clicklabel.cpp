/*
 * Remembers a left press until the next release to tell a click.
 */
#include "widgets/clicklabel.h"

#include <QMouseEvent>

namespace taviro {

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    leftDown_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = leftDown_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before the signal, so its slots run with the press already over.
    leftDown_ = false;
    event->accept();
    if (click) {
        emit Click();
    }
}

}  // namespace taviro

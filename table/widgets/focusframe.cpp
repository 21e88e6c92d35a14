#include "widgets/focusframe.h"

#include "startup/stacking.h"

#include <QApplication>
#include <QPainter>

namespace taviro {

namespace {

// Yellow reads against the dark art and every clan colour; the dark edges part it from the
// light green and orange labels it would otherwise touch.
const QColor kBright(255, 214, 0);
const QColor kDark(20, 16, 12);

}  // namespace

FocusFrame::FocusFrame(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { SetTarget(now); });
}

void FocusFrame::SetTarget(QWidget* focused) {
    if (focused != nullptr &&
        (focused->parentWidget() != parentWidget() || !(focused->focusPolicy() & Qt::TabFocus))) {
        focused = nullptr;  // the log box, another window: nothing of the table to frame
    }
    if (target_ == focused) {
        Follow();
        return;
    }
    if (target_ != nullptr) {
        target_->removeEventFilter(this);
    }
    target_ = focused;
    if (target_ != nullptr) {
        target_->installEventFilter(this);
    }
    Follow();
}

void FocusFrame::Follow() {
    if (target_ == nullptr || !target_->isVisible()) {
        hide();
        return;
    }
    const QRect around = target_->geometry().adjusted(-kBand, -kBand, kBand, kBand);
    if (geometry() != around) {
        setGeometry(around);
    }
    show();
    BringToFront(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                Follow();
                break;
            default:
                break;
        }
    }
    return false;
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    // Three rings from the outside in: dark, bright (three pixels), dark.
    const auto ring = [&painter](const QRect& outer, int width, const QColor& colour) {
        const QRegion band = QRegion(outer) - QRegion(outer.adjusted(width, width, -width, -width));
        for (const QRect& part : band) {
            painter.fillRect(part, colour);
        }
    };
    ring(r, 1, kDark);
    ring(r.adjusted(1, 1, -1, -1), 3, kBright);
    ring(r.adjusted(4, 4, -4, -4), 1, kDark);
}

}  // namespace taviro

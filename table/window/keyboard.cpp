#include "window/keyboard.h"

#include "widgets/clicklabel.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace taviro {

namespace {

bool IsActivationKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

KeyboardLayer::KeyboardLayer(QWidget* window, std::vector<Row> rows)
    : QObject(window), window_(window), rows_(std::move(rows)) {
    for (const Row& row : rows_) {
        for (QWidget* control : row) {
            control->setFocusPolicy(Qt::StrongFocus);
            control->installEventFilter(this);
        }
    }
}

void KeyboardLayer::Bind(const QKeySequence& key, std::vector<QWidget*> controls,
                         std::function<bool()> when, std::function<void()> refused) {
    // A Qt shortcut, not a key handler of our own: under a Cyrillic layout X11 still matches the
    // Latin letter of the same key, and a text box keeps the keys it types.
    auto* shortcut = new QShortcut(key, window_);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [controls = std::move(controls), when = std::move(when), refused = std::move(refused)] {
                if (when && !when()) {
                    return;
                }
                for (QWidget* control : controls) {
                    if (Available(control)) {
                        Activate(control);
                        return;
                    }
                }
                if (refused) refused();
            });
}

bool KeyboardLayer::Available(const QWidget* control) {
    // Hidden by the table, not merely because the window is not shown yet.
    return control != nullptr && !control->isHidden() && control->isEnabled();
}

void KeyboardLayer::Activate(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
    } else if (auto* card = qobject_cast<ClickLabel*>(control)) {
        emit card->Click();
    }
}

int KeyboardLayer::RowOf(const QWidget* control) const {
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (std::find(rows_[r].begin(), rows_[r].end(), control) != rows_[r].end()) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

bool KeyboardLayer::StepRow(QWidget* from, int direction) {
    const int count = static_cast<int>(rows_.size());
    const int start = RowOf(from);
    for (int step = 1; step <= count; ++step) {
        const Row& row =
            rows_[static_cast<size_t>(((start + direction * step) % count + count) % count)];
        const auto first = std::find_if(row.begin(), row.end(), Available);
        if (first != row.end()) {
            (*first)->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool KeyboardLayer::StepWithinRow(QWidget* from, int direction) {
    const int r = RowOf(from);
    if (r < 0) {
        return false;
    }
    const Row& row = rows_[static_cast<size_t>(r)];
    const auto here = std::find(row.begin(), row.end(), from) - row.begin();
    for (auto i = here + direction; i >= 0 && i < static_cast<qsizetype>(row.size());
         i += direction) {
        if (Available(row[static_cast<size_t>(i)])) {
            row[static_cast<size_t>(i)]->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return true;  // at the end of the row the focus stays where it is
}

bool KeyboardLayer::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr) {
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Enter and Space on a focused card or button are its own click, before any key of
        // the window's table (Enter also resolves an event from elsewhere).
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsActivationKey(key->key()) && key->modifiers() == Qt::NoModifier &&
            (qobject_cast<ClickLabel*>(control) != nullptr ||
             qobject_cast<QAbstractButton*>(control) != nullptr)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        return StepRow(control, +1);
    }
    if (key->key() == Qt::Key_Backtab) {
        return StepRow(control, -1);
    }
    if (IsArrow(key->key()) && modifiers == Qt::NoModifier) {
        const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
        return StepWithinRow(control, forward ? +1 : -1);
    }
    if (IsActivationKey(key->key()) && modifiers == Qt::NoModifier) {
        if (qobject_cast<ClickLabel*>(control) != nullptr ||
            (key->key() != Qt::Key_Space && qobject_cast<QAbstractButton*>(control) != nullptr)) {
            // A push button clicks on Space by itself, as it always has.
            Activate(control);
            return true;
        }
    }
    return false;
}

}  // namespace taviro

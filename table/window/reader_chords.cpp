#include "window/reader_chords.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace taviro {

namespace {

bool IsReaderModifier(int key) { return key == Qt::Key_Insert || key == Qt::Key_CapsLock; }

}  // namespace

ReaderChords::ReaderChords(QWidget* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

bool ReaderChords::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // The modifier itself is no key of the table; the bridge hears it and its release.
        if (IsReaderModifier(key->key())) {
            modifierDown_ = QAccessible::isActive();
            return false;
        }
        if (!modifierDown_) {
            passed_ = QKeyCombination();
            return false;
        }
        modifierDown_ = false;
        passed_ = key->keyCombination();
        event->accept();  // a plain key press, which the bridge hears first
        return true;
    }
    if (passed_ != QKeyCombination() && key->keyCombination() == passed_) {
        // Back from the screen reader, which did not want it; a key of the table that is no
        // shortcut (the hint's) hears it as any key press.
        passed_ = QKeyCombination();
        return RunTableKey(key->keyCombination());
    }
    return false;
}

bool ReaderChords::RunTableKey(QKeyCombination key) {
    QShortcut* match = nullptr;
    for (QShortcut* shortcut : window_->findChildren<QShortcut*>()) {
        if (shortcut->isEnabled() && shortcut->key() == QKeySequence(key)) {
            if (match != nullptr) return false;  // ambiguous: Qt would run neither
            match = shortcut;
        }
    }
    if (match == nullptr) return false;
    emit match->activated();
    return true;
}

}  // namespace taviro

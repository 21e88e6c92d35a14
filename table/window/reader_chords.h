// The screen reader's own commands reach it on the table. Orca's commands are chords of its
// modifier (Insert, or Caps Lock in its laptop layout) and a key: Insert+T tells the time,
// Insert+S silences speech. Qt matches a window's shortcuts before the screen reader's bridge sees
// a key, so the table's T and S would take those keys first. While a screen reader is on, the key
// pressed after the modifier goes to the bridge as a plain key press; what the screen reader does
// not take comes back, and then the table's key for it does what it always does.
#pragma once

#include <QKeyCombination>
#include <QObject>

class QWidget;

namespace taviro {

class ReaderChords : public QObject {
    Q_OBJECT
public:
    // Watches the keys of window; its shortcuts are the table's keys.
    explicit ReaderChords(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Activates the one shortcut of the window the key matches, as Qt would have; false when
    // none does.
    bool RunTableKey(QKeyCombination key);

    QWidget* window_;
    bool modifierDown_ = false;
    QKeyCombination passed_{};  // the key given to the screen reader, until it comes back
};

}  // namespace taviro

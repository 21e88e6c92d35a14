/*
 * Scans the control's siblings in Qt's child list, whose order is the stacking order, to find out
 * whether raising it is needed.
 */
#include "startup/stacking.h"

#include <algorithm>

namespace taviro {

void BringToFront(QWidget* control, std::span<QWidget* const> raisedAfter) {
    const QObjectList& siblings = control->parentWidget()->children();
    const QRect place = control->geometry();
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        auto* other = qobject_cast<QWidget*>(siblings[i]);
        if (other != nullptr && other->geometry().intersects(place) &&
            std::find(raisedAfter.begin(), raisedAfter.end(), other) == raisedAfter.end()) {
            // Raising reorders the list being scanned, so the loop ends here.
            control->raise();
            return;
        }
    }
}

}  // namespace taviro

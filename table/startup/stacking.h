// Keeping the stacking order of the table's controls without needless repaints.
#pragma once

#include <QWidget>

#include <span>

namespace taviro {

// Brings `control` in front of the siblings it overlaps. raise() repaints a control even when
// nothing lies over it, which after every click would repaint every card and banner on the
// table; so it is raised only when a sibling after it in the stacking order overlaps it (shown
// or not) and is not one of `raisedAfter`, the controls the caller brings forward after it.
void BringToFront(QWidget* control, std::span<QWidget* const> raisedAfter = {});

}  // namespace taviro

// The keys that speak rather than act: the status of the game, and the way into the log and
// back out of it. The rules list them beside the keys of the controls.
#pragma once

#include <QKeySequence>

namespace taviro {

inline QKeySequence StatusKey() { return QKeySequence(Qt::Key_S); }
inline QKeySequence LogKey() { return QKeySequence(Qt::Key_L); }
// Back from the log to the control the player came from.
inline QKeySequence LeaveLogKey() { return QKeySequence(Qt::Key_Escape); }

}  // namespace taviro

// Opens a top-level window centred on its screen as the player sees it: frame and title bar
// included.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace taviro {

// Where the top-left corner of a frame of frameSize goes to be centred in available. Halves
// round down, as QRect::moveCenter does.
QPoint CentredFramePosition(QSize frameSize, const QRect& available);

// Centres the window on its screen now, counting only its client area since no frame is known
// before it is shown, and once more when the window manager has put its frame around it.
void CentreOnScreen(QWidget* window);

}  // namespace taviro

// A push button of the table, as QPushButton with two costs of its paint taken out:
// - It leaves its caption out of the paints that cannot reach it. Qt lays out and shapes a
//   button's caption on every paint, however little of the button is to be painted, and the focus
//   frame reaches a few pixels over the buttons beside the focused one each time the focus comes
//   or goes.
// - Its raised look after a click is painted with what the click changed. QAbstractButton paints
//   and flushes it on its own before it emits clicked (so that a slow handler shows the button up
//   at once); the table's handlers take a millisecond, and the table's paint then had to wait
//   for the display server to take the button's pixels before it could paint over them.
#pragma once

#include <QPushButton>

#include <functional>

namespace taviro {

class CaptionButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Runs QPushButton's handling of a release with the button's own paint held back, when the
    // button is down.
    void ReleaseWithThePaintHeld(const std::function<void()>& release);
};

}  // namespace taviro

// A push button that leaves its caption out of the paints that cannot reach it. Qt lays out and
// shapes a button's caption on every paint, however little of the button is to be painted, and
// the focus frame reaches a few pixels over the buttons beside the focused one each time the
// focus comes or goes.
#pragma once

#include <QPushButton>

namespace taviro {

class CaptionButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace taviro

// A label that reports a left click (press and release inside it), like the card labels and the
// deck picture of the table; QLabel itself has no click signal.
#pragma once

#include "widgets/cachedlabel.h"

namespace taviro {

class ClickLabel : public CachedLabel {
    Q_OBJECT
public:
    using CachedLabel::CachedLabel;

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool leftDown_ = false;
};

}  // namespace taviro

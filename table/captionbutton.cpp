#include "captionbutton.h"

#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace taviro {

void CaptionButton::paintEvent(QPaintEvent* event) {
    // What QPushButton paints, with the caption left out where the paint is clipped away from it.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption is centred in the button's contents: a band of its lines' height across the
    // whole button holds it, a little more for glyphs that ink past their line box (laying the
    // caption out to find its exact place would cost what drawing it does).
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const qsizetype lines = option.text.count(QLatin1Char('\n')) + 1;
    const int half = static_cast<int>(lines) * option.fontMetrics.height() / 2 +
                     option.fontMetrics.height() / 4 + 1;
    const QRect caption(0, contents.center().y() - half, width(), 2 * half + 1);
    if (!event->region().intersects(caption)) {
        option.text.clear();
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace taviro

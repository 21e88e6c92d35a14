// The focus frame: a bright band with dark edges drawn around the focused card or button, over
// everything else on the table. Qt's own focus ring is a faint line that the dark table art and
// the clan colours swallow; this one stands out against both.
#pragma once

#include <QPointer>
#include <QWidget>

namespace taviro {

class FocusFrame : public QWidget {
    Q_OBJECT
public:
    // Follows the focus among the children of window that take it by Tab.
    explicit FocusFrame(QWidget* window);

    // Puts the frame around the focused control again and in front of everything; the window
    // calls it after a redraw has moved or raised controls.
    void Follow();
    const QWidget* Target() const { return target_; }

    static constexpr int kBand = 5;  // logical pixels: dark, three bright, dark

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetTarget(QWidget* focused);

    QPointer<QWidget> target_;
};

}  // namespace taviro

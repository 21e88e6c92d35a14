// The keyboard layer of the table: every action of the mouse game on a key, and a focus that
// moves in reading order. Rows of controls take the focus one row per Tab; the arrow keys move
// within a row; Enter or Space on a focused card or button is its click. Other keys act on a
// control wherever the focus is, through one line each in the key table (Bind).
#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace taviro {

class KeyboardLayer : public QObject {
    Q_OBJECT
public:
    using Row = std::vector<QWidget*>;

    // rows: the Tab stops of the window in order, each a row of controls.
    KeyboardLayer(QWidget* window, std::vector<Row> rows);

    // A key that clicks the first of controls that is shown and enabled; when, if given, must
    // also hold. Works wherever the focus is in the window, except where a text box takes the key.
    // refused, if given, runs when the key is pressed and none of the controls is available.
    void Bind(const QKeySequence& key, std::vector<QWidget*> controls,
              std::function<bool()> when = {}, std::function<void()> refused = {});

    // A control may take the focus when the table shows it and it is enabled.
    static bool Available(const QWidget* control);
    // Does what a click on the control does: a push button clicks, a card or the deck reports
    // its Click.
    static void Activate(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool StepRow(QWidget* from, int direction);
    bool StepWithinRow(QWidget* from, int direction);
    int RowOf(const QWidget* control) const;

    QWidget* window_;
    std::vector<Row> rows_;
};

}  // namespace taviro

// The controls a player acts through, one row each: its name, what a click on it runs, its
// caption, tooltip, spoken name and place; their keys are in key_registry.h. The window builds
// its buttons, wires its clicks, names its buttons for screen readers and finds the hint's
// control from these rows; the soak finds from them the controls that make an action. A new
// control is a row here.
#pragma once

#include "actions.h"
#include "window/table_layout.h"

#include <QRect>
#include <QString>
#include <Qt>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace taviro {

enum class ControlKind : int16_t { Button, Deck, CardLabel, CardPicture };

struct ControlRow {
    const char* name;  // the objectName; the elements of an array are "name(k)"
    ControlKind kind;
    std::optional<Operation> operation{};  // what a click runs; none for a control outside the game
    int16_t elements = 0;      // 0: one control; n: an array whose element k (1..n) acts on slot k
    const char* caption = "";  // a button's caption at start
    const char* toolTip = "";  // before the keys, which the window adds from the key registry
    // What a button does, in words a screen reader says after its caption; null where the
    // window says it from the state.
    const char* spoken = nullptr;
    QRect place{};         // a button's or the deck's place; an array's template
    double points = 9.75;  // a button's caption font, in points
};

// Every row, in the order the window creates its buttons.
std::span<const ControlRow> ControlRows();

// One control of the rows: an array's element k (1..n), or a row's one control (element 0).
struct RowControl {
    const ControlRow* row;
    int16_t element;
    QString name;  // its objectName
    // What a click on it runs: its row's operation on the slot of its element.
    Action Click() const { return {*row->operation, element}; }
};
// Every control of the rows, in row order.
std::vector<RowControl> RowControls();
// The row of the control named so, or nullptr.
const ControlRow* ControlRowNamed(const QString& name);
// The objectName of element k of a row ("LBCard(3)"), or of the row's one control.
QString ControlName(const ControlRow& row, int element);
// The controls that make an action, in row order: for a hand card its label and its picture.
std::vector<QString> ControlsFor(Action action);
// The control that the table shows an action by first: the hint frames it.
QString ControlFor(Action action);

}  // namespace taviro

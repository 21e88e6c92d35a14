// The table as a screen reader sees it: a frame named by its title, as a main window is, whose
// children are the controls a player meets, one object for each card. Design templates, the
// picture store, the card pictures (their labels speak for the card) and the frames drawn
// around controls are kept out of it.
#pragma once

class QWidget;

namespace taviro {

// Gives windows of the class (its class name, e.g. "taviro::Form1") that accessible face; once,
// before the first such window is built.
void InstallTableAccessible(const char* className);
// Keeps the control out of the tree its window shows to a screen reader.
void KeepOutOfAccessibleTree(QWidget* control);

}  // namespace taviro

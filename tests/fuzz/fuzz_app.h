// The one application object every target needs for widgets and pictures, on the offscreen
// platform, made once before the first input.
#pragma once

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <cstdlib>

namespace fuzz {

// The fuzzer's own flags stay out of Qt's sight: Qt takes arguments it knows out of argv.
inline void StartApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives as long as the process
    (void)app;
}

// Paints a widget as a window would, through Qt, over at most its first 256 x 256 pixels: a picture
// at a huge zoom sizes its widget beyond what any widget's whole grab could allocate.
inline void PaintShown(QWidget& widget) { (void)widget.grab(QRect(0, 0, 256, 256)); }

}  // namespace fuzz

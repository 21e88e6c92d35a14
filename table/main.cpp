// Taviro Solitaire: one window, one game; the program ends with the game.
#include "random.h"
#include "startup/desktopidentity.h"
#include "startup/font_preload.h"
#include "startup/widget_catalogue.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    taviro::StartReadingFontConfiguration();  // while the application connects to the display
    QApplication app(argc, argv);
    taviro::StartFillingFontDatabase();  // while the window reads its icon and art
    taviro::SetDesktopIdentity();
    taviro::InstallWidgetCatalogue();  // the widget's messages in Russian, as all the game's
    taviro::FastRandom random;
    taviro::Form1 table(random);
    if (table.Ended()) {
        return 0;
    }
    table.show();
    return QApplication::exec();
}

// The table tests need one QApplication for the whole run; they run on the offscreen platform,
// with the image widget's catalogue installed as the game's start installs it.
#include "startup/widget_catalogue.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (!taviro::InstallWidgetCatalogue()) {
        std::fprintf(stderr, "the image widget's catalogue is not in the program\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

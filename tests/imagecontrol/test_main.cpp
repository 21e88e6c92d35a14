// One QApplication for every image-control test, on the offscreen platform unless told otherwise,
// with the widget's Russian catalogue installed as the game installs it.

#include "russian_catalogue.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

QTranslator& RussianCatalogue() {
    static QTranslator catalogue;
    return catalogue;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!RussianCatalogue().load(QStringLiteral(ALPHAIMAGE_RUSSIAN_CATALOGUE)) ||
        !QApplication::installTranslator(&RussianCatalogue())) {
        std::fprintf(stderr, "cannot install %s\n", ALPHAIMAGE_RUSSIAN_CATALOGUE);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

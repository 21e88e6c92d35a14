// alphaimage-demo: one AlphaImage over a checkerboard, with a control for each property, for
// programmers who want to see what the widget does before they reuse it.
//
//   alphaimage-demo [picture file] [--screenshot out.png]

#include "demosettings.h"
#include "demowindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("alphaimage-demo"));
    // English unless the system speaks Russian, for which the program carries the catalogue.
    QTranslator russian;
    if (QLocale::system().language() == QLocale::Russian &&
        russian.load(QStringLiteral(":/translations/alphaimage_ru.qm")))
        QApplication::installTranslator(&russian);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("AlphaImage demo"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("picture"),
                                 QStringLiteral("Picture file to show at start."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save the window to <file> once shown, then quit."), QStringLiteral("file"));
    const QCommandLineOption settings(
        QStringLiteral("set"),
        QStringLiteral(
            "Start with property values, e.g. Opacity=0.6,Zoom=1.5,Rotation=30,Stretch=1,"
            "MaskColor=-1,AutoRedraw=1."),
        QStringLiteral("values"));
    const QCommandLineOption layered(
        QStringLiteral("layered"),
        QStringLiteral("Also show the composed image in a layered window."));
    parser.addOption(layered);
    parser.addOption(screenshot);
    parser.addOption(settings);
    parser.process(app);

    // A bad --set list stops the demo before anything is shown, naming what is wrong.
    const DemoSettings settingsGiven = ParseDemoSettings(parser.value(settings));
    if (!settingsGiven.error.isEmpty()) {
        std::fprintf(stderr, "alphaimage-demo: %s\n", qUtf8Printable(settingsGiven.error));
        return 2;
    }

    DemoWindow window;
    if (!parser.positionalArguments().isEmpty())
        window.OpenPicture(parser.positionalArguments().constFirst());
    window.ApplySettings(settingsGiven.settings);
    window.show();
    if (parser.isSet(layered))
        QTimer::singleShot(100, &window, [&window] { window.ShowLayered(); });

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(300, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}

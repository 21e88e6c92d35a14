// Loads a picture through the widget's loader, shows it and reads back what was painted, after
// checking that the headers are those of the package found.
// Exit status 0 when the painted pixels are the picture's, 1 otherwise.
#include <alphaimage/alphaimage.h>
#include <alphaimage/translations.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The headers ask for C++17 only: a stricter public requirement would raise this program's
// standard too.
static_assert(__cplusplus == 201703L, "the consumer builds as C++17");
static_assert(ALPHAIMAGE_VERSION_CHECK(1, 0, 9) < ALPHAIMAGE_VERSION_CHECK(1, 1, 0) &&
                  ALPHAIMAGE_VERSION_CHECK(1, 255, 255) < ALPHAIMAGE_VERSION_CHECK(2, 0, 0) &&
                  ALPHAIMAGE_VERSION >= ALPHAIMAGE_VERSION_CHECK(1, 0, 0),
              "versions compare in the order of major, minor and patch");

int main(int argc, char** argv) {
    QApplication app(argc, argv);

#ifdef ALPHAIMAGE_EXPECTED_VERSION
    // The headers belong to the package that was found (its CMake or pkg-config version).
    if (std::strcmp(ALPHAIMAGE_VERSION_STR, ALPHAIMAGE_EXPECTED_VERSION) != 0) {
        std::fprintf(stderr, "headers of version %s, package of version %s\n",
                     ALPHAIMAGE_VERSION_STR, ALPHAIMAGE_EXPECTED_VERSION);
        return 1;
    }
#endif

    // Where the runtime package is installed, its catalogue turns the widget's messages Russian.
    if (std::getenv("CONSUMER_EXPECT_CATALOGUE") != nullptr) {
        if (!alphaimage::installTranslator(QLocale(QLocale::Russian))) {
            std::fprintf(stderr, "no Russian catalogue found\n");
            return 1;
        }
        alphaimage::AlphaImage missing;
        missing.setSource(QUrl::fromLocalFile(QStringLiteral("/nonexistent/card.png")));
        if (!missing.errorString().contains(QStringLiteral("нет такого файла"))) {
            std::fprintf(stderr, "not translated: %s\n", qPrintable(missing.errorString()));
            return 1;
        }
    }

    // A 4 x 4 picture: opaque red on the left half, half-transparent blue on the right.
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("picture.png"));
    QImage picture(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture.setPixel(x, y, x < 2 ? 0xFFFF0000 : 0x800000FF);
    if (!picture.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }

    alphaimage::AlphaImage widget;
    const alphaimage::PictureRef loaded = widget.GdipLoadPicture(file);
    if (!loaded) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(widget.LastError()));
        return 1;
    }
    widget.SetPicture(loaded);
    widget.SetMaskColor(-1);

    // The widget sized itself to the picture; grab() paints it over a white window background.
    QImage painted = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor left = painted.pixelColor(0, 0);
    const QColor right = painted.pixelColor(3, 3);
    std::printf("size %dx%d, left %s, right %s\n", painted.width(), painted.height(),
                qPrintable(left.name(QColor::HexArgb)), qPrintable(right.name(QColor::HexArgb)));
    const bool leftRed = left.red() == 255 && left.green() == 0 && left.blue() == 0;
    // Blue at alpha 128 over a grey background: blue stands 128 above red and green.
    const int blueOverGrey = right.blue() - right.red();
    const bool rightBlend =
        right.red() == right.green() && blueOverGrey >= 126 && blueOverGrey <= 130;
    return painted.size() == QSize(4, 4) && leftRed && rightBlend ? 0 : 1;
}

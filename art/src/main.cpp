// taviro-art: renders every shipped picture from the SVG sources in art/.
//   taviro-art <source root> [<folder for the contact sheets>]
// Writes img/*.png and table/resources/{table.jpg,cardback.jpg,clans.bmp} under the source root,
// each with a twice-as-large "@2x" file beside it for screens with two device pixels per logical
// pixel (the naming Qt's own icons use), and the program icon (packaging/icons/hicolor/*/apps/).
#include "card_face.h"
#include "icon.h"
#include "image_files.h"
#include "kinds.h"
#include "sheets.h"

#include <QDir>
#include <QGuiApplication>
#include <QSvgRenderer>

#include <cstdio>
#include <functional>

namespace {

// Canvas pixels per final pixel each way for the cards, the card back and the clan strip: a 2x
// card is drawn on 776 x 1256 and scaled down to 194 x 314. The table art passes 2 instead, so its
// 2x canvas is 4000 x 2800 and not 8000 x 5600.
const int Supersample = 4;

bool loadSvg(QSvgRenderer& svg, const QString& path) {
    if (svg.load(path) && svg.isValid()) return true;
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return false;
}

QString at2x(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

// Fills cards with the 1x pictures in the order of Kinds, as the sheets look up both by one index.
// The first failure ends the loop; files already written stay on disk.
bool renderCards(const QDir& root, CardPictures& cards) {
    for (size_t i = 0; i < Kinds.size(); ++i) {
        const QString name = Kinds[i].file;
        QSvgRenderer scene;
        if (!loadSvg(scene, root.filePath(QStringLiteral("art/cards/%1.svg").arg(name))))
            return false;
        const QString path = root.filePath(QStringLiteral("img/%1.png").arg(name));
        // Both sizes are rendered from the SVG, so the 2x file has real detail and not enlarged 1x
        // pixels.
        for (const int scale : {1, 2}) {
            QImage card = renderCardFace(scene, scale, Supersample);
            // Done on the scaled-down pixels, since scaling mixes colours, and before both the
            // save and the copy for the sheets, so the two agree. Moved pixels are reported but
            // are no failure.
            if (const int moved = moveOffKeyColour(card); moved > 0)
                std::fprintf(stderr, "%s at %dx: %d pixels moved off magenta\n", qPrintable(name),
                             scale, moved);
            if (!saveRgbaPng(card, scale == 1 ? path : at2x(path))) return false;
            if (scale == 1) cards[i] = card;
        }
    }
    return true;
}

// One opaque picture at 1x and 2x: `size` is its 1x size, `path` its 1x file.
bool renderOpaqueFiles(const QDir& root, const char* source, QSize size, int supersample,
                       const std::function<bool(const QImage&, const QString&)>& save,
                       const char* path) {
    QSvgRenderer svg;
    if (!loadSvg(svg, root.filePath(QString::fromLatin1(source)))) return false;
    const QString file = root.filePath(QString::fromLatin1(path));
    return save(renderOpaque(svg, size, supersample), file) &&
           save(renderOpaque(svg, size * 2, supersample), at2x(file));
}

}  // namespace

int main(int argc, char* argv[]) {
    // Must exist before the sheets draw text. It also takes Qt's own options such as -platform out
    // of the arguments, so the count below sees the program name and the folders.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: taviro-art <source root> [<sheet folder>]\n");
        return 2;
    }
    const QDir root(args[1]);
    // mkpath also succeeds for a folder that exists. The image writers create no folders, so these
    // come first; renderIcons makes its own.
    if (!root.mkpath(QStringLiteral("img")) || !root.mkpath(QStringLiteral("table/resources"))) {
        std::fprintf(stderr, "cannot create the output folders under %s\n", qPrintable(args[1]));
        return 1;
    }

    CardPictures cards;
    // Binds a quality to saveProgressiveJpeg to get the two-argument shape that renderOpaqueFiles
    // calls; saveBmp24 has it already.
    const auto jpeg = [](int quality) {
        return [quality](const QImage& image, const QString& path) {
            return saveProgressiveJpeg(image, path, quality);
        };
    };
    // Stops at the first step that fails. That step has printed its reason, so the exit below adds
    // no message.
    const bool ok = renderCards(root, cards) &&
                    renderOpaqueFiles(root, "art/table.svg", QSize(1000, 700), 2, jpeg(90),
                                      "table/resources/table.jpg") &&
                    renderOpaqueFiles(root, "art/cardback.svg", QSize(130, 171), Supersample,
                                      jpeg(92), "table/resources/cardback.jpg") &&
                    renderOpaqueFiles(root, "art/clans.svg", QSize(297, 100), Supersample,
                                      saveBmp24, "table/resources/clans.bmp") &&
                    renderIcons(root);
    if (!ok) return 1;

    if (args.size() == 3) {
        const QDir sheets(args[2]);
        if (!sheets.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(args[2]));
            return 1;
        }
        const QImage onLabels = cardsOnLabels(cards);
        // The mock takes the files as written, so JPEG artefacts show as the window will.
        const QImage shippedTable(root.filePath("table/resources/table.jpg"));
        const QImage shippedBack(root.filePath("table/resources/cardback.jpg"));
        const QImage shippedClans(root.filePath("table/resources/clans.bmp"));
        const bool saved =
            onLabels.save(sheets.filePath("cards-real-size.png")) &&
            doubled(onLabels).save(sheets.filePath("cards-double-size.png")) &&
            cardsOnAllColours(cards).save(sheets.filePath("cards-all-colours.png")) &&
            tableMock(shippedTable, shippedBack, shippedClans, cards)
                .save(sheets.filePath("table-mock.png"));
        if (!saved) {
            std::fprintf(stderr, "cannot write the sheets to %s\n", qPrintable(args[2]));
            return 1;
        }
        std::printf("sheets in %s\n", qPrintable(sheets.absolutePath()));
    }
    std::printf(
        "rendered 10 cards, table.jpg, cardback.jpg, clans.bmp, each at 1x and 2x, the icon\n");
    return 0;
}

#include "icon.h"

#include "image_files.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

const char* const IconName = "io.github.taviro.Solitaire";
const int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace

bool renderIcons(const QDir& root) {
    QSvgRenderer svg;
    if (!svg.load(root.filePath(QStringLiteral("art/icon.svg"))) || !svg.isValid()) {
        std::fprintf(stderr, "cannot read art/icon.svg\n");
        return false;
    }
    for (const int size : IconSizes) {
        // Drawn straight at the target size: at 16 pixels the renderer's own antialiasing keeps
        // the rim and the crest crisper than a scaled-down larger picture does.
        QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString folder = QStringLiteral("packaging/icons/hicolor/%1x%1/apps").arg(size);
        if (!root.mkpath(folder)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
            return false;
        }
        const QString path = root.filePath(folder + QLatin1Char('/') + QLatin1String(IconName) +
                                           QStringLiteral(".png"));
        // Unfiltered, as the cards: the window reads six of these sizes at start-up.
        if (!saveRgbaPng(icon, path)) return false;
    }
    return true;
}

#include "startup/table_art.h"

#include "startup/large_page_image.h"

#include <QImageReader>

// The art is compiled into this static library; the linker keeps it only when it is named.
static void InitTableArtResource() { Q_INIT_RESOURCE(table); }

namespace taviro {

namespace {

// The art's formats are known: naming them spares Qt from loading and asking every image plugin
// installed on the machine, which costs several milliseconds at start.
QImage ReadArt(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return ReadIntoLargePages(reader);
}

}  // namespace

void InitTableArt() { InitTableArtResource(); }

QImage ReadArt(const QString& path, const char* format, qreal ratio) {
    if (ratio > 1.0) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        QImage sharp = ReadArt(path.left(dot) + QStringLiteral("@2x") + path.mid(dot), format);
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return ReadArt(path, format);
}

QPixmap LoadArt(const QString& path, const char* format, qreal ratio) {
    return QPixmap::fromImage(ReadArt(path, format, ratio));
}

EmblemCells CutEmblemStrip(qreal ratio) {
    // Cut once in the strip's own pixels, so a 2x strip gives 2x cells of the same logical size;
    // the three banners of a clan share their cell's pixels.
    const QImage strip = ReadArt(QStringLiteral(":/clans.bmp"), "bmp", ratio);
    EmblemCells cells;
    if (strip.isNull()) return cells;
    const int cellWidth = strip.width() / kEmblemColumns;
    for (int col = 0; col < kEmblemColumns; ++col) {
        cells[static_cast<size_t>(col)] =
            QPixmap::fromImage(strip.copy(cellWidth * col, 0, cellWidth, strip.height()));
    }
    return cells;
}

}  // namespace taviro

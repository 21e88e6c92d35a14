#include "image_files.h"

#include <QImageWriter>

#include <cstdio>

namespace {

bool write(QImageWriter& writer, const QImage& image, const QString& path) {
    if (writer.write(image)) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

}  // namespace

bool saveRgbaPng(const QImage& image, const QString& path) {
    // Format_ARGB32 makes Qt write colour type 6 (RGBA) even when every pixel is opaque.
    // Qt's PNG writer reads both its settings as 0..100: quality 0 (or compression 100) is
    // zlib's strongest level, while setCompression(9) means almost none (zlib level 0; a 1x
    // card came out at 61 KB that way, 10 KB at quality 0).
    QImageWriter writer(path, "png");
    writer.setQuality(0);
    return write(writer, image.convertToFormat(QImage::Format_ARGB32), path);
}

bool saveProgressiveJpeg(const QImage& image, const QString& path, int quality) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    return write(writer, image.convertToFormat(QImage::Format_RGB32), path);
}

bool saveBmp24(const QImage& image, const QString& path) {
    // Qt writes an image without alpha as a 24-bit BMP.
    QImageWriter writer(path, "bmp");
    return write(writer, image.convertToFormat(QImage::Format_RGB888), path);
}

int moveOffKeyColour(QImage& image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    int moved = 0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) >= 250 && qGreen(c) <= 4 && qBlue(c) >= 250) {
                line[x] = qRgba(qRed(c), 8, qBlue(c), qAlpha(c));
                ++moved;
            }
        }
    }
    return moved;
}

// Writes the seed corpus: for each target, small valid inputs of our own making in the layout
// that target reads (its choices first, then any file). Run it again after changing a target's
// layout: make_seeds FOLDER (tests/fuzz/corpus).
#include "fuzz_app.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPicture>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

QString root;

void Save(const char* target, const char* name, const QByteArray& bytes) {
    const QString folder = root + "/" + target;
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

QImage Sample(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(40 * x % 256, 60 * y % 256, 200, x == 0 ? 128 : 255));
    return image;
}

// A GIF of our own, two frames of 2 x 2 from a two-colour table. Each pixel code follows a
// clear code, so the code width stays 3 bits and the table never grows.
QByteArray TwoFrameGif() {
    QByteArray gif("GIF89a");
    gif += Bytes({2, 0, 2, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    auto frame = [&gif](std::initializer_list<int> pixels) {
        gif += Bytes({0x21, 0xF9, 4, 0, 10, 0, 0, 0});       // 10/100 s each
        gif += Bytes({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2});  // descriptor, minimum code size 2
        std::vector<int> codes;
        for (int p : pixels) codes.insert(codes.end(), {4, p});
        codes.push_back(5);
        QByteArray packed;
        uint32_t bits = 0;
        int count = 0;
        for (int code : codes) {
            bits |= static_cast<uint32_t>(code) << count;
            count += 3;
            while (count >= 8) {
                packed.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0) packed.append(static_cast<char>(bits & 0xFF));
        gif.append(static_cast<char>(packed.size()));
        gif += packed;
        gif.append('\0');
    };
    frame({0, 1, 1, 0});
    frame({1, 0, 0, 1});
    gif.append(';');
    return gif;
}

QByteArray RecordedPicture() {
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRect(2, 3, 20, 10), QColor(200, 30, 30));
    painter.drawEllipse(QRect(5, 5, 8, 8));
    painter.end();
    return QByteArray(picture.data(), static_cast<qsizetype>(picture.size()));
}

const QByteArray Svg(
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='16' viewBox='0 0 24 16'>"
    "<rect x='2' y='2' width='12' height='12' fill='#c03020' fill-opacity='0.5'/>"
    "<circle cx='17' cy='8' r='5' fill='#2040c0'/></svg>");

// Float choices of fuzz::Input: an index into its table of special values.
enum Special : int { NaN = 0, Zero = 3, Half = 12, One = 13, Two = 15, Ninety = 16 };

}  // namespace

int main(int argc, char** argv) {
    fuzz::StartApplication();
    root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("corpus");

    // load_picture: way (0 from the array, 1 through the frame decoder, 2 SVG, 3 recorded
    // picture), target width and height (byte 0: own size; 12 + n: n pixels), frame, file.
    struct File {
        const char* name;
        QByteArray bytes;
    };
    std::vector<File> rasters = {
        {"png", Encoded(Sample(3, 2), "png")},
        {"jpeg", Encoded(Sample(8, 8), "jpeg")},
        {"bmp", Encoded(Sample(3, 2), "bmp")},
        {"ico", Encoded(Sample(16, 16), "ico")},
        {"gif", TwoFrameGif()},
        {"webp", Encoded(Sample(4, 4), "webp")},
        {"tiff", Encoded(Sample(2, 3), "tiff")},
    };
    for (const File& f : rasters) {
        if (f.bytes.isEmpty()) continue;  // no writer for the format here
        const QByteArray name(f.name);
        Save("load_picture", (name + "-gdip-own").constData(), Bytes({0, 0, 0, 0}) + f.bytes);
        Save("load_picture", (name + "-wic-own").constData(), Bytes({1, 0, 0, 0}) + f.bytes);
        Save("load_picture", (name + "-wic-16x9").constData(), Bytes({1, 28, 21, 0}) + f.bytes);
        Save("load_picture", (name + "-gdip-5x0").constData(), Bytes({0, 17, 0, 0}) + f.bytes);
    }
    Save("load_picture", "gif-wic-frame1", Bytes({1, 0, 0, 1}) + TwoFrameGif());
    Save("load_picture", "svg", Bytes({2, 0, 0, 0}) + Svg);
    Save("load_picture", "recorded-picture", Bytes({3, 0, 0, 0}) + RecordedPicture());

    // properties: entry count, then per entry a key (0 AutoRedraw, 1 Opacity, 2 Rotation, 3 Zoom,
    // 4 MaskColor, 5 Stretch, 6 Picture) and a value (type, payload); then width and height.
    const QByteArray twoByTwo =  // a made picture: 2 x 2 pixels, then kind 1 (bitmap)
        Bytes({1, 1, 0xFF, 0xFF, 0, 0, 0x80, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 1});
    Save("properties", "empty-bag", Bytes({0, 20, 20}));
    Save("properties", "every-key",
         Bytes({7,   0, 1, 1, 1,    3, Half, 2, 3, Ninety, 3, 3,
                Two, 4, 2, 0, 0xFF, 0, 0xFF, 5, 1, 0,      6, 8}) +
             twoByTwo + Bytes({30, 20}));
    Save("properties", "values-as-text", Bytes({2, 1, 5, 6, 3, 5, 8, 10, 10}));
    if (Svg.size() > 255) return 1;  // a piece is at most 255 bytes
    Save("properties", "svg-picture",
         Bytes({1, 6, 9, 2, static_cast<int>(Svg.size())}) + Svg + Bytes({0, 0, 30, 20}));

    // paint: width, height, picture (width, height, pixels, kind), then steps of one operation
    // (0 Opacity, 1 Rotation, 2 Zoom, 3 Stretch, 4 AutoRedraw, 5 MaskColor, 6 Picture, 7 resize,
    // 8 read a pixel, 9 write one, 10 Refresh, 11 Repaint, 12 paint at a ratio) and its values.
    Save("paint", "plain", Bytes({20, 20}) + twoByTwo + Bytes({12, 0}));
    Save("paint", "opacity-rotation-zoom",
         Bytes({30, 30}) + twoByTwo +
             Bytes({0, Half, 12, 0, 1, Ninety, 12, 3, 2, Two, 12, 1, 3, 1, 12, 2}));
    Save("paint", "auto-redraw-key",
         Bytes({16, 16}) + twoByTwo + Bytes({4, 1, 5, 1, 0, 0xFF, 0,  0xFF, 10, 8,  0, 0,
                                             0, 1, 0, 0, 0, 1,    12, 0,    11, 12, 4}));
    Save("paint", "vector-pictures",
         Bytes({24, 24}) + twoByTwo +
             Bytes({6, 0, 0, 0, 0,   0,   0,   5,   12,   3, 6, 0,    0,  0,
                    0, 0, 0, 4, 104, 100, 136, 128, 0xFF, 0, 0, 0xFF, 12, 0}));

    // clipboard: V5 or not, way (0..3 from bytes as above, 4 made), mask (odd: a colour
    // follows), then for ways 0..3 target width and height and the file, for way 4 the picture.
    Save("clipboard", "dib-made", Bytes({0, 4, 0}) + twoByTwo);
    Save("clipboard", "dibv5-made-keyed", Bytes({1, 4, 1, 0, 0xFF, 0, 0xFF}) + twoByTwo);
    Save("clipboard", "dib-png", Bytes({0, 0, 0, 0, 0}) + Encoded(Sample(3, 2), "png"));
    Save("clipboard", "dibv5-svg", Bytes({1, 2, 0, 0, 0}) + Svg);
    std::printf("seeds written under %s\n", qPrintable(root));
    return 0;
}

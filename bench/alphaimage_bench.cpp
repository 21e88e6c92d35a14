// AlphaImage at the size of a card (97 x 157): assigning a picture (preparation, composition and
// one paint) and a repaint from the AutoRedraw copy, each beside plain Qt drawing the same image;
// and the card's clipboard export.
// Run on the offscreen platform unless QT_QPA_PLATFORM says otherwise. With QT_SCALE_FACTOR=2
// the widget composes at two device pixels per pixel and is given 2x pictures, as the table does
// on such a screen: run it once without and once with, and compare the pairs.

#include "alphaimage/alphaimage.h"
#include "alphaimage/propertybag.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "kernel_context.h"

#include <benchmark/benchmark.h>

using namespace alphaimage;

namespace {

constexpr int CardWidth = 97;
constexpr int CardHeight = 157;

// A card-like picture: opaque body, soft transparent edge, some magenta to key out; scale 2
// gives the same picture with twice the pixels each way.
QImage cardImage(int shade, int scale = 1) {
    const int w = CardWidth * scale, h = CardHeight * scale;
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y}) / scale;
            const int alpha = edge >= 4 ? 255 : edge * 60;
            const bool magenta = x / scale > 70 && y / scale > 130;
            image.setPixel(x, y,
                           magenta
                               ? qRgba(255, 0, 255, 255)
                               : qRgba(shade, (x / scale * 2) & 255, (y / scale * 3) & 255, alpha));
        }
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A window holding one card-sized AlphaImage, shown and exposed, as on the table.
struct Table {
    QWidget window;
    AlphaImage* card;
    PictureRef pictures[2];

    Table() {
        window.resize(200, 200);
        card = new AlphaImage(&window);
        card->setGeometry(10, 10, CardWidth, CardHeight);
        card->ReadProperties(VariantPropertyBag());
        // 2x pictures on a screen above 1x, as the table loads them there.
        const int scale = card->devicePixelRatioF() > 1.0 ? 2 : 1;
        pictures[0] = card->GdipLoadPictureArray(png(cardImage(40, scale)), 0, 0, scale);
        pictures[1] = card->GdipLoadPictureArray(png(cardImage(200, scale)), 0, 0, scale);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
};

// Preparation, composition and one paint, as the table does for every card it shows.
void BM_AlphaImageSetPicture(benchmark::State& state) {
    Table table;
    int next = 0;
    for (auto _ : state) {
        table.card->SetPicture(table.pictures[next]);
        next ^= 1;
    }
}
BENCHMARK(BM_AlphaImageSetPicture)->Unit(benchmark::kMicrosecond);

// Baseline: QPainter drawing the same image unscaled onto a card-sized surface.
void BM_QPainterDrawImage(benchmark::State& state) {
    const QImage image = cardImage(40).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage surface(CardWidth, CardHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        painter.drawImage(0, 0, image);
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_QPainterDrawImage)->Unit(benchmark::kMicrosecond);

// A repaint that blends the finished copy kept while AutoRedraw is on.
void BM_AlphaImageRepaintFromCache(benchmark::State& state) {
    Table table;
    table.card->SetAutoRedraw(true);
    table.card->SetPicture(table.pictures[0]);
    for (auto _ : state) table.card->repaint();
}
BENCHMARK(BM_AlphaImageRepaintFromCache)->Unit(benchmark::kMicrosecond);

// Baseline: the same repaint of a plain widget whose paint event draws the image unscaled.
class ImageWidget : public QWidget {
public:
    QImage image;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }
};

void BM_QWidgetRepaintDrawImage(benchmark::State& state) {
    QWidget window;
    window.resize(200, 200);
    auto* widget = new ImageWidget(&window);
    widget->image = cardImage(40).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    widget->setGeometry(10, 10, CardWidth, CardHeight);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    for (auto _ : state) widget->repaint();
}
BENCHMARK(BM_QWidgetRepaintDrawImage)->Unit(benchmark::kMicrosecond);

// The card put on the clipboard as a bitmap block. Its peak memory, what the export holds
// beside the picture, is measured from outside (heaptrack or valgrind's massif on this benchmark
// alone, run for one iteration with --benchmark_min_time=0).
void BM_AlphaImageClipboardCard(benchmark::State& state) {
    Table table;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.card->GdipSetClipboardDibV5(table.pictures[0]));
}
BENCHMARK(BM_AlphaImageClipboardCard)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AddKernelContext();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

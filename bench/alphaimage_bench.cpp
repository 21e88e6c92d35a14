// AlphaImage at the size of a card (97 x 157): assigning a picture (preparation, composition and
// one paint) and a repaint from the AutoRedraw copy, each beside plain Qt drawing the same image;
// and the card's clipboard export. Then the widget's whole paths beside QPainter: a large picture
// turned, zoomed and translucent, composed and repainted; the card turned; an animation step; an
// SVG picture zoomed and turned, drawn from its vectors, as a vector picture and as a file.
// Run on the offscreen platform unless QT_QPA_PLATFORM says otherwise. With QT_SCALE_FACTOR=2
// the widget composes at two device pixels per pixel and is given 2x pictures, as the table does
// on such a screen: run it once without and once with, and compare the pairs.

#include "alphaimage/alphaimage.h"
#include "alphaimage/propertybag.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "kernel_context.h"

#include <benchmark/benchmark.h>

#include <algorithm>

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

// Baseline: the same repaint of a plain widget whose paint event draws the image unscaled, at an
// opacity.
class ImageWidget : public QWidget {
public:
    QImage image;
    qreal opacity = 1.0;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity);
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

// --- The widget's whole paths beside QPainter doing the same, in the same run.

// A 400 x 600 picture with transparent corners, as the widget's users show large ones.
QImage largeImage() {
    QImage image(400, 600, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int dx = std::max({40 - x, x - 359, 0}), dy = std::max({40 - y, y - 559, 0});
            const bool corner = dx * dx + dy * dy > 40 * 40;
            image.setPixel(x, y, corner ? 0u : qRgba(x & 255, y & 255, (x ^ y) & 255, 255));
        }
    return image;
}

// One AlphaImage of a fixed size in a shown window, holding a picture turned, zoomed and
// translucent as given.
struct Shown {
    QWidget window;
    AlphaImage* widget;

    Shown(const QImage& image, QSize size, float rotation, float zoom, float opacity) {
        window.resize(size + QSize(20, 20));
        widget = new AlphaImage(&window);
        widget->setGeometry(QRect(QPoint(10, 10), size));
        widget->ReadProperties(VariantPropertyBag());
        widget->SetPicture(widget->GdipLoadPictureArray(png(image), 0, 0, 1));
        widget->SetRotation(rotation);
        widget->SetZoom(zoom);
        widget->SetOpacity(opacity);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
};

// The same draw through QPainter's smooth transform onto a surface of the widget's size: the
// picture centred, turned, zoomed and at the opacity.
void qtTurnedOnto(QImage& surface, const QImage& image, qreal rotation, qreal zoom, qreal opacity) {
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.translate(surface.width() / 2.0, surface.height() / 2.0);
    painter.rotate(rotation);
    painter.scale(zoom, zoom);
    painter.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
}

void qtTurned(benchmark::State& state, const QImage& straight, QSize size, qreal rotation,
              qreal zoom, qreal opacity) {
    const QImage image = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage surface(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        qtTurnedOnto(surface, image, rotation, zoom, opacity);
        benchmark::DoNotOptimize(surface.constBits());
    }
}

constexpr QSize LargeWidget(972, 1082);

// 30 degrees and a thousandth of a degree more each time, over a thousand turns: more than the
// widget keeps, so that no composition kept from before serves.
float nextTurn(int& step) {
    step = (step + 1) % 1000;
    return 30.0f + 0.001f * static_cast<float>(step);
}

// A picture turned about 30 degrees, a little more at each paint so that every paint composes
// anew, then painted.
void composedAnewEachPaint(benchmark::State& state, const QImage& picture, QSize widget, float zoom,
                           float opacity) {
    Shown shown(picture, widget, 30.0f, zoom, opacity);
    int step = 0;
    for (auto _ : state) {
        shown.widget->SetRotation(nextTurn(step));
        shown.widget->repaint();
    }
}

// The large picture composed anew at every paint, then painted.
void BM_AlphaImageComposeLargeTurned(benchmark::State& state) {
    composedAnewEachPaint(state, largeImage(), LargeWidget, 1.5f, 0.7f);
}
BENCHMARK(BM_AlphaImageComposeLargeTurned)->Unit(benchmark::kMillisecond);

void BM_QPainterLargeTurned(benchmark::State& state) {
    qtTurned(state, largeImage(), LargeWidget, 30.0, 1.5, 0.7);
}
BENCHMARK(BM_QPainterLargeTurned)->Unit(benchmark::kMillisecond);

// A repaint of the kept composition through the opacity (AutoRedraw off: blended at every paint).
void BM_AlphaImageRepaintLargeTranslucent(benchmark::State& state) {
    Shown shown(largeImage(), LargeWidget, 30.0f, 1.5f, 0.7f);
    shown.widget->repaint();
    for (auto _ : state) shown.widget->repaint();
}
BENCHMARK(BM_AlphaImageRepaintLargeTranslucent)->Unit(benchmark::kMillisecond);

void BM_QWidgetRepaintLargeTranslucent(benchmark::State& state) {
    QWidget window;
    window.resize(LargeWidget + QSize(20, 20));
    // A plain widget drawing the same composition (QPainter's) untransformed at that opacity.
    auto* widget = new ImageWidget(&window);
    widget->opacity = 0.7;
    QImage composed(LargeWidget, QImage::Format_ARGB32_Premultiplied);
    qtTurnedOnto(composed, largeImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), 30.0,
                 1.5, 1.0);
    widget->image = composed;
    widget->setGeometry(QRect(QPoint(10, 10), LargeWidget));
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    for (auto _ : state) widget->repaint();
}
BENCHMARK(BM_QWidgetRepaintLargeTranslucent)->Unit(benchmark::kMillisecond);

// The table's card turned 30 degrees through the widget, composed anew at every paint.
constexpr QSize TurnedCardWidget(163, 185);

void BM_AlphaImageCardTurned(benchmark::State& state) {
    composedAnewEachPaint(state, cardImage(40), TurnedCardWidget, 1.0f, 1.0f);
}
BENCHMARK(BM_AlphaImageCardTurned)->Unit(benchmark::kMicrosecond);

void BM_QPainterCardTurned(benchmark::State& state) {
    qtTurned(state, cardImage(40), TurnedCardWidget, 30.0, 1.0, 1.0);
}
BENCHMARK(BM_QPainterCardTurned)->Unit(benchmark::kMicrosecond);

// An animation step of the large picture: the turn moves a degree, then the widget paints.
void BM_AlphaImageAnimationStep(benchmark::State& state) {
    Shown shown(largeImage(), LargeWidget, 0.0f, 1.5f, 0.7f);
    float degrees = 0.0f;
    for (auto _ : state) {
        degrees = degrees >= 359.0f ? 0.0f : degrees + 1.0f;
        shown.widget->SetRotation(degrees);
        shown.widget->repaint();
    }
}
BENCHMARK(BM_AlphaImageAnimationStep)->Unit(benchmark::kMillisecond);

// An SVG picture at zoom 3, turned 30 degrees and a little more at each paint: drawn from its
// vectors at three times its size and turned, composed anew at every paint. Beside it QPainter
// draws the SVG through the same turn and zoom.
const QByteArray Emblem = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">
    <rect x="4" y="4" width="192" height="112" rx="14" fill="rgb(30,60,120)"/>
    <circle cx="60" cy="60" r="40" fill="rgb(200,30,40)"/>
    <path d="M110 100 L150 20 L190 100 Z" fill="rgb(240,200,40)"/></svg>)svg";
constexpr QSize VectorWidget(700, 560);

void BM_AlphaImageVectorZoomedTurned(benchmark::State& state) {
    QWidget window;
    window.resize(VectorWidget + QSize(20, 20));
    auto* widget = new AlphaImage(&window);
    widget->setGeometry(QRect(QPoint(10, 10), VectorWidget));
    widget->ReadProperties(VariantPropertyBag());
    widget->SetPicture(PictureObject::CreateEnhancedMetafile(Emblem));
    widget->SetZoom(3.0f);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    int step = 0;
    for (auto _ : state) {
        widget->SetRotation(nextTurn(step));
        widget->repaint();
    }
}
BENCHMARK(BM_AlphaImageVectorZoomedTurned)->Unit(benchmark::kMillisecond);

// The emblem written to a file and loaded the way a Qt program loads one (setSource) into a
// widget, set up by prepare and shown; null, with the benchmark skipped, when the file cannot be
// written.
struct SvgFileShown {
    QTemporaryDir folder;
    QWidget window;

    template <typename Prepare>
    AlphaImage* Show(benchmark::State& state, Prepare prepare) {
        QFile file(folder.filePath("emblem.svg"));
        if (!file.open(QIODevice::WriteOnly) || file.write(Emblem) != Emblem.size()) {
            state.SkipWithError("cannot write the SVG file");
            return nullptr;
        }
        file.close();
        window.resize(VectorWidget + QSize(20, 20));
        auto* widget = new AlphaImage(&window);
        widget->setGeometry(QRect(QPoint(10, 10), VectorWidget));
        widget->ReadProperties(VariantPropertyBag());
        widget->setSource(QUrl::fromLocalFile(file.fileName()));
        prepare(*widget);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        return widget;
    }
};

// The same SVG as a file loaded the way a Qt program loads one (setSource): a bitmap decoded from
// it, drawn again from its vectors at three times its size and turned at every paint.
void BM_AlphaImageSvgFileZoomedTurned(benchmark::State& state) {
    SvgFileShown shown;
    AlphaImage* widget = shown.Show(state, [](AlphaImage& w) { w.SetZoom(3.0f); });
    if (widget == nullptr) return;
    int step = 0;
    for (auto _ : state) {
        widget->SetRotation(nextTurn(step));
        widget->repaint();
    }
}
BENCHMARK(BM_AlphaImageSvgFileZoomedTurned)->Unit(benchmark::kMillisecond);

// The same file at a zoom a hair above 3 that grows at every paint, turned 30 degrees: nothing
// kept serves, so every paint decodes the vectors at the size shown again.
void BM_AlphaImageSvgFileZoomChanging(benchmark::State& state) {
    SvgFileShown shown;
    AlphaImage* widget = shown.Show(state, [](AlphaImage& w) { w.SetRotation(30.0f); });
    if (widget == nullptr) return;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 1000;
        widget->SetZoom(3.0f + 0.002f * static_cast<float>(step));
        widget->repaint();
    }
}
BENCHMARK(BM_AlphaImageSvgFileZoomChanging)->Unit(benchmark::kMillisecond);

void BM_QPainterVectorZoomedTurned(benchmark::State& state) {
    QSvgRenderer svg(Emblem);
    QImage surface(VectorWidget, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(surface.width() / 2.0, surface.height() / 2.0);
        painter.rotate(30.0);
        painter.scale(3.0, 3.0);
        svg.render(&painter, QRectF(-100, -60, 200, 120));
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_QPainterVectorZoomedTurned)->Unit(benchmark::kMillisecond);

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

// Loading, preparation and the bicubic draw of a 97 x 157 card picture, each beside the nearest
// thing Qt does on its own, measured in the same run.

#include "alphaimage/alphaimageloader.h"
#include "picture/attributes.h"
#include "picture/bitmap.h"
#include "picture/draw.h"
#include "picture/loader_private.h"
#include "pixels/pixel_math.h"
#include "resample/bicubic.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include "kernel_context.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

using namespace alphaimage;

namespace {

constexpr int CardWidth = 97, CardHeight = 157;

// A card-like picture: gradients, a transparent rounded border and some magenta to key out.
QImage cardImage() {
    QImage image(CardWidth, CardHeight, QImage::Format_ARGB32);
    for (int y = 0; y < CardHeight; ++y)
        for (int x = 0; x < CardWidth; ++x) {
            const bool corner =
                std::hypot(std::max(0, std::abs(2 * x - CardWidth + 1) / 2 - 40),
                           std::max(0, std::abs(2 * y - CardHeight + 1) / 2 - 70)) > 8;
            const bool magenta = x > 40 && x < 50 && y > 60 && y < 70;
            image.setPixel(x, y,
                           corner    ? 0u
                           : magenta ? 0xFFFF00FFu
                                     : qRgba(x * 2, y, (x * y) % 256, 128 + (x + y) % 128));
        }
    return image;
}

struct Fixture {
    Fixture() {
        path = dir.filePath("card.png");
        cardImage().save(path, "PNG");
        card = cardImage();
    }
    QTemporaryDir dir;
    QString path;
    QImage card;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A loader whose preparation step the benchmarks call directly.
class Loader : public AlphaImageLoader {
public:
    bool pvPreparePicture(const PictureRef& p, int32_t mask, QImage& bitmap,
                          std::optional<uint32_t>& key) {
        return AlphaImageLoaderPrivate::of(*this).pvPreparePicture(p, mask, bitmap, key);
    }
};

void LoadPng_GdipLoadPicture(benchmark::State& state) {
    Loader loader;
    for (auto _ : state) benchmark::DoNotOptimize(loader.GdipLoadPicture(fixture().path));
}
BENCHMARK(LoadPng_GdipLoadPicture)->Unit(benchmark::kMicrosecond);

void LoadPng_WicLoadPicture(benchmark::State& state) {
    Loader loader;
    for (auto _ : state) benchmark::DoNotOptimize(loader.WicLoadPicture(fixture().path));
}
BENCHMARK(LoadPng_WicLoadPicture)->Unit(benchmark::kMicrosecond);

void LoadPng_QtQImageReaderPremultiplied(benchmark::State& state) {
    for (auto _ : state) {
        QImageReader reader(fixture().path);
        benchmark::DoNotOptimize(
            reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}
BENCHMARK(LoadPng_QtQImageReaderPremultiplied)->Unit(benchmark::kMicrosecond);

void Prepare_pvPreparePicture(benchmark::State& state) {
    Loader loader;
    const PictureRef picture = loader.GdipLoadPicture(fixture().path);
    QImage bitmap;
    std::optional<uint32_t> key;
    for (auto _ : state)
        benchmark::DoNotOptimize(loader.pvPreparePicture(picture, 0x00FF00FF, bitmap, key));
}
BENCHMARK(Prepare_pvPreparePicture)->Unit(benchmark::kMicrosecond);

void Prepare_QtConvertPremultipliedToStraight(benchmark::State& state) {
    const QImage premultiplied =
        fixture().card.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        benchmark::DoNotOptimize(premultiplied.convertToFormat(QImage::Format_ARGB32));
}
BENCHMARK(Prepare_QtConvertPremultipliedToStraight)->Unit(benchmark::kMicrosecond);

// Processor time of every thread of the process: the caller's and any helpers' (ours from Qt's
// global pool, QPainter's from its own), so that draws spread over threads compare by all they
// cost.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Per iteration, in microseconds, beside Google Benchmark's time of the calling thread.
void countAllThreads(benchmark::State& state, double startSeconds) {
    state.counters["all_threads_us"] = benchmark::Counter((processSeconds() - startSeconds) * 1e6 /
                                                          static_cast<double>(state.iterations()));
}

// The size of surface that holds the card turned by degrees at zoom about its centre; at zoom 1
// the card's own size, as the table composes it (the corners that turn out are cut off).
QSize surfaceFor(double degrees, double zoom) {
    if (zoom == 1.0) return {CardWidth, CardHeight};
    const double turn = degrees * M_PI / 180.0, c = std::fabs(std::cos(turn)),
                 s = std::fabs(std::sin(turn));
    return {static_cast<int>(std::ceil(zoom * (CardWidth * c + CardHeight * s))) + 2,
            static_cast<int>(std::ceil(zoom * (CardWidth * s + CardHeight * c))) + 2};
}

// The table's composition: a fresh premultiplied surface, the picture drawn with interpolation
// mode 7 about the centre (half a pixel right and down), rotated by the benchmark's argument
// in degrees and zoomed as asked, through the magenta key or without it.
void drawCard(benchmark::State& state, bool keyed, float zoom = 1.0f) {
    const float degrees = static_cast<float>(state.range(0));
    const QSize size = surfaceFor(degrees, zoom);
    const QImage picture = fixture().card;
    const auto key = alphaimage::imaging::Attributes::keyedOn(0xFFFF00FFu);
    const double start = processSeconds();
    for (auto _ : state) {
        namespace imaging = alphaimage::imaging;
        QImage composed =
            imaging::createBitmap(size.width(), size.height(), QImage::Format_ARGB32_Premultiplied);
        imaging::Canvas canvas{&composed, nullptr, {}, imaging::Interpolation::HighQualityBicubic};
        canvas.world = canvas.world * QTransform::fromScale(zoom, zoom);
        canvas.world = canvas.world * imaging::turnedBy(degrees);
        canvas.world =
            canvas.world * QTransform::fromTranslate(static_cast<float>(size.width()) / 2.0f,
                                                     static_cast<float>(size.height()) / 2.0f);
        imaging::drawImage(canvas, picture, QRectF(-48.0f, -78.0f, CardWidth, CardHeight),
                           QRectF(0, 0, CardWidth, CardHeight), keyed ? &key : nullptr);
        benchmark::DoNotOptimize(composed.constBits());
    }
    countAllThreads(state, start);
    state.counters["target_px"] = static_cast<double>(size.width() * size.height());
}

void Draw_BicubicKeyed(benchmark::State& state) { drawCard(state, true); }
BENCHMARK(Draw_BicubicKeyed)->Arg(0)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

// Zoom 2 onto a surface that holds the whole turned card: a large target.
void Draw_BicubicKeyedZoom2(benchmark::State& state) { drawCard(state, true, 2.0f); }
BENCHMARK(Draw_BicubicKeyedZoom2)->Arg(30)->Unit(benchmark::kMicrosecond);

// The same draw with the rotated path's kernel narrowed to AVX2 (argument 1) or the pixel-at-a-time
// one (argument 0), beside the widest this processor has.
void Draw_BicubicKeyedKernel(benchmark::State& state) {
    const auto kernel = static_cast<resample::RowKernel>(state.range(1));
    if (kernel > resample::availableRowKernel()) {
        state.SkipWithError("the processor lacks this kernel");
        return;
    }
    resample::limitRowKernel(kernel);
    drawCard(state, true, static_cast<float>(state.range(2)));
    resample::limitRowKernel(resample::RowKernel::Avx512);
}
BENCHMARK(Draw_BicubicKeyedKernel)
    ->ArgNames({"degrees", "kernel", "zoom"})
    ->Args({30, 1, 1})
    ->Args({30, 1, 2})
    ->Unit(benchmark::kMicrosecond);

void Draw_BicubicNoKey(benchmark::State& state) { drawCard(state, false); }
BENCHMARK(Draw_BicubicNoKey)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// Qt's own smooth (bilinear) drawing of the same picture with the same transform. Qt may fill
// large spans on its worker threads, so the fair comparison is wall clock ("Time").
void qtSmoothPainter(benchmark::State& state, qreal zoom) {
    const qreal degrees = static_cast<qreal>(state.range(0));
    const QSize size = surfaceFor(degrees, zoom);
    const QImage premultiplied =
        fixture().card.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double start = processSeconds();
    for (auto _ : state) {
        QImage surface(size, QImage::Format_ARGB32_Premultiplied);
        surface.fill(0);
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(size.width() / 2.0, size.height() / 2.0);
        painter.rotate(degrees);
        painter.scale(zoom, zoom);
        painter.drawImage(QPointF(-48.0, -78.0), premultiplied);
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
    countAllThreads(state, start);
    state.counters["target_px"] = static_cast<double>(size.width() * size.height());
}

void Draw_QtSmoothPainter(benchmark::State& state) { qtSmoothPainter(state, 1.0); }
BENCHMARK(Draw_QtSmoothPainter)->Arg(0)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

void Draw_QtSmoothPainterZoom2(benchmark::State& state) { qtSmoothPainter(state, 2.0); }
BENCHMARK(Draw_QtSmoothPainterZoom2)->Arg(30)->Unit(benchmark::kMicrosecond);

// The memory floor of a draw: a fresh surface of the same size, cleared, and every byte of it
// written once more from a buffer of the same size (what any draw of the covered pixels must at
// least move, the source being small enough to stay in cache).
void memoryFloor(benchmark::State& state, double zoom) {
    const QSize size = surfaceFor(static_cast<double>(state.range(0)), zoom);
    const std::vector<uint32_t> from(static_cast<size_t>(size.width()) * size.height(),
                                     0x80402010u);
    for (auto _ : state) {
        QImage surface(size, QImage::Format_ARGB32_Premultiplied);
        surface.fill(0);
        std::memcpy(surface.bits(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["target_px"] = static_cast<double>(size.width() * size.height());
}

void Draw_MemoryFloor(benchmark::State& state) { memoryFloor(state, 1.0); }
BENCHMARK(Draw_MemoryFloor)->Arg(30)->Unit(benchmark::kMicrosecond);

void Draw_MemoryFloorZoom2(benchmark::State& state) { memoryFloor(state, 2.0); }
BENCHMARK(Draw_MemoryFloorZoom2)->Arg(30)->Unit(benchmark::kMicrosecond);

// Qt's smooth scaling of the same image by one pixel each way (no same-size shortcut).
void Draw_QtSmoothScaled(benchmark::State& state) {
    const QImage premultiplied =
        fixture().card.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        benchmark::DoNotOptimize(premultiplied.scaled(
            CardWidth + 1, CardHeight + 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(Draw_QtSmoothScaled)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AddKernelContext();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

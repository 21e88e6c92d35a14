#include "picture/opacity_bands.h"

#include "pixels/pixel_math.h"

#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <thread>

namespace alphaimage::imaging {

namespace {

using pixels::ARGB;

constexpr int BandPixels = 1 << 16;
// Bands converted ahead by helpers, at most: their buffers (a quarter of a megabyte each) are all
// the memory the helpers take.
constexpr int Ahead = 4;
constexpr int Helpers = 2;
// Below this many bands a helper's wake costs about what it saves.
constexpr int AheadFromBands = 4;

// Rows of a band buffer of shown's width, rows after one another.
void convertRows(const QImage& image, const QRect& shown, int top, int rows,
                 const uint32_t table[256], ARGB* into) {
    for (int y = 0; y < rows; ++y)
        pixels::opacityRow(reinterpret_cast<const ARGB*>(image.constScanLine(top + y)) + shown.x(),
                           into + qsizetype{y} * shown.width(), shown.width(), table);
}

// The painter's view of the first rows of a band buffer: a raster painter is done with what it is
// given when drawImage returns, and nothing but the buffer's pointer passes between threads.
QImage bandView(const ARGB* band, int width, int rows) {
    return QImage(reinterpret_cast<const uchar*>(band), width, rows, qsizetype{width} * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

// What the helpers share with the painting thread, and own with it: a helper may still be
// converting a band after the paint is done (the painting thread converted that band itself), so
// it holds the picture's pixels and its buffer until it is.
struct Converting {
    enum State : int { Open = 0, Helper = 1, Converted = 2, Painter = 3 };

    QImage image;  // shares the picture's pixels
    QRect shown;
    int bandRows = 0, bands = 0;
    std::array<uint32_t, 256> table{};
    std::unique_ptr<ARGB[]> buffers;  // band b goes into buffer b % Ahead, of bandRows rows each
    std::unique_ptr<std::atomic<int>[]> state;
    std::atomic<int> next{0};     // the next band a helper takes
    std::atomic<int> painted{0};  // bands painted: their buffers may take the bands Ahead later
    std::atomic<bool> done{false};

    int top(int band) const { return shown.top() + band * bandRows; }
    int rows(int band) const { return std::min(bandRows, shown.bottom() + 1 - top(band)); }
    ARGB* buffer(int band) const {
        return buffers.get() + qsizetype{band % Ahead} * bandRows * shown.width();
    }

    // A helper: takes the next band until none is left or the paint is done, converting it into
    // its buffer once the band that buffer held last is painted and no helper still writes it.
    void help() {
        for (int b = next++; b < bands; b = next++) {
            const auto bufferFree = [&] {
                return b < painted.load(std::memory_order_acquire) + Ahead &&
                       (b < Ahead || state[b - Ahead].load(std::memory_order_acquire) != Helper);
            };
            while (!bufferFree()) {
                if (done.load(std::memory_order_relaxed)) return;
                std::this_thread::yield();
            }
            int open = Open;
            if (!state[b].compare_exchange_strong(open, Helper, std::memory_order_acq_rel))
                continue;  // the painting thread took it
            convertRows(image, shown, top(b), rows(b), table.data(), buffer(b));
            state[b].store(Converted, std::memory_order_release);
        }
    }
};

void paintSerially(QPainter& painter, const QImage& image, const QRect& shown, int bandRows,
                   const uint32_t table[256]) {
    QImage band(shown.width(), bandRows, QImage::Format_ARGB32_Premultiplied);
    if (band.isNull()) return;
    for (int top = shown.top(); top <= shown.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, shown.bottom() + 1 - top);
        // A painter of another kind may keep what it is given: the band is its own copy then.
        if (rows < band.height()) band = band.copy(0, 0, band.width(), rows);
        convertRows(image, shown, top, rows, table, reinterpret_cast<ARGB*>(band.bits()));
        painter.drawImage(QPointF(shown.x(), top), band);
    }
}

}  // namespace

void paintThroughOpacity(QPainter& painter, const QImage& image, const QRect& shown,
                         const uint32_t table[256]) {
    if (shown.isEmpty()) return;
    const int bandRows = std::clamp(BandPixels / shown.width(), 1, shown.height());
    const int bands = (shown.height() + bandRows - 1) / bandRows;
    const bool raster =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
    if (!raster || bands < AheadFromBands || QThread::idealThreadCount() < 2)
        return paintSerially(painter, image, shown, bandRows, table);

    const auto shared = std::make_shared<Converting>();
    Converting& c = *shared;
    c.image = image;
    c.shown = shown;
    c.bandRows = bandRows;
    c.bands = bands;
    std::copy(table, table + 256, c.table.begin());
    c.state = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(bands));
    const size_t bandPixels = static_cast<size_t>(bandRows) * static_cast<size_t>(shown.width());
    c.buffers = std::make_unique_for_overwrite<ARGB[]>(bandPixels * Ahead);
    const auto own = std::make_unique_for_overwrite<ARGB[]>(bandPixels);
    for (int h = 0; h < Helpers; ++h)
        QThreadPool::globalInstance()->start([shared] { shared->help(); });

    for (int b = 0; b < bands; ++b) {
        int state = Converting::Open;
        const ARGB* band = own.get();
        if (c.state[b].compare_exchange_strong(state, Converting::Painter,
                                               std::memory_order_acq_rel) ||
            state == Converting::Helper) {
            // Not taken by a helper, or a helper is still at it: converted here, never waited for.
            convertRows(image, shown, c.top(b), c.rows(b), table, own.get());
        } else {
            band = c.buffer(b);  // converted
        }
        painter.drawImage(QPointF(shown.x(), c.top(b)), bandView(band, shown.width(), c.rows(b)));
        c.painted.store(b + 1, std::memory_order_release);
    }
    c.done.store(true, std::memory_order_relaxed);
}

}  // namespace alphaimage::imaging

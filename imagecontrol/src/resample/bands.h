#pragma once

// Rows of a large draw run in bands: the calling thread and helpers from the thread pool each take
// the next band not yet taken until none is left, so a helper the machine is slow to wake costs
// little. Each band writes its own rows and reads only what the caller prepared, so the pixels are
// those of one pass. Below BandedPixels covered device pixels a draw stays on the calling thread,
// where waking another costs more than it saves (measured with imagecontrol_bench).
//
// Waking a pool thread costs the waker a system call of several microseconds, so the caller wakes
// only the first two helpers and each helper wakes two more before it takes a band: the caller
// starts on its own bands sooner, and the last helper is up after a few wakes instead of seven.

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace alphaimage::resample {

constexpr double BandedPixels = 30000;
constexpr int BandsPerThread = 4;

inline int processors() {
    static const int count = QThread::idealThreadCount();
    return count;
}

namespace banding {

// What the caller shares with the helpers. A helper may still be starting (or not yet begun) when
// the caller returns: it then finds no band left and touches nothing but this, which it co-owns.
// The rows themselves live on the caller's stack and are reached only through a band taken, and
// the caller waits until every band taken is finished.
struct Shared {
    int top = 0, bottom = 0, bands = 0;
    const void* rows = nullptr;
    void (*run)(const void* rows, int first, int end) = nullptr;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::atomic<int> unstarted{0};
    QSemaphore done;

    // Takes bands until none is left; whoever finishes the last band tells the caller.
    void work() {
        for (int band = next++; band < bands; band = next++) {
            run(rows, top + static_cast<int>(int64_t{bottom - top} * band / bands),
                top + static_cast<int>(int64_t{bottom - top} * (band + 1) / bands));
            if (++finished == bands) done.release();
        }
    }
};

class Helper : public QRunnable {
public:
    explicit Helper(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    void run() override;

private:
    std::shared_ptr<Shared> m_shared;
};

// Wakes one more helper while bands are left and helpers are still to be woken.
inline void startHelper(const std::shared_ptr<Shared>& shared) {
    if (shared->next.load() >= shared->bands || shared->unstarted.fetch_sub(1) <= 0) return;
    QThreadPool::globalInstance()->start(new Helper(shared));  // the pool deletes it once run
}

inline void Helper::run() {
    startHelper(m_shared);
    startHelper(m_shared);
    m_shared->work();
}

}  // namespace banding

template <typename Rows>
void inBands(int top, int bottom, double coveredPixels, const Rows& rows) {
    const int helpers = std::min(processors(), 8) - 1;
    const int bands = std::min((bottom - top) / 4, (helpers + 1) * BandsPerThread);
    if (coveredPixels < BandedPixels || helpers < 1 || bands < 2) {
        rows(top, bottom);
        return;
    }
    const auto shared = std::make_shared<banding::Shared>();
    shared->top = top;
    shared->bottom = bottom;
    shared->bands = bands;
    shared->rows = &rows;
    shared->run = [](const void* r, int first, int end) {
        (*static_cast<const Rows*>(r))(first, end);
    };
    shared->unstarted = helpers;
    banding::startHelper(shared);
    banding::startHelper(shared);
    shared->work();
    shared->done.acquire();
}

}  // namespace alphaimage::resample

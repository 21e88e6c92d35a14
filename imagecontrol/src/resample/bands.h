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
//
// While a FinishedRows is set on the calling thread for the destination a draw writes, the calling
// thread hands each band on to it as soon as the band is finished, in order, and draws a band
// itself only while the next to hand on is not yet taken: a composition is painted while its
// later rows are still being drawn.

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace alphaimage::resample {

constexpr double BandedPixels = 30000;
constexpr int BandsPerThread = 4;

inline int processors() {
    static const int count = QThread::idealThreadCount();
    return count;
}

// Rows of one destination, handed on as a banded draw into it finishes them: set on the calling
// thread for as long as it lives. Rows the draw leaves to the calling thread alone (too few to
// band) are not handed on.
class FinishedRows {
public:
    using Take = std::function<void(int first, int end)>;
    FinishedRows(const uchar* destination, Take take)
        : m_destination(destination), m_take(std::move(take)), m_outer(current()) {
        current() = this;
    }
    ~FinishedRows() { current() = m_outer; }
    FinishedRows(const FinishedRows&) = delete;
    FinishedRows& operator=(const FinishedRows&) = delete;

    // The rows' taker for a draw into pixels starting at destination, or null.
    static const Take* forDestination(const uchar* destination) {
        const FinishedRows* set = current();
        return set != nullptr && set->m_destination == destination ? &set->m_take : nullptr;
    }

private:
    static const FinishedRows*& current() {
        thread_local const FinishedRows* set = nullptr;
        return set;
    }
    const uchar* m_destination;
    Take m_take;
    const FinishedRows* m_outer;
};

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
    std::unique_ptr<std::atomic<bool>[]> bandDone;  // set when rows are handed on
    QSemaphore done;

    int bandTop(int band) const {
        return top + static_cast<int>(int64_t{bottom - top} * band / bands);
    }

    void runBand(int band) {
        run(rows, bandTop(band), bandTop(band + 1));
        if (bandDone) bandDone[band].store(true, std::memory_order_release);
        if (++finished == bands) done.release();
    }

    // Takes bands until none is left; whoever finishes the last band tells the caller.
    void work() {
        for (int band = next++; band < bands; band = next++) runBand(band);
    }

    // The caller's part when its rows are handed on: each band in order once it is finished,
    // drawing the next one not taken itself while the one to hand on is not finished.
    // A taker that fails is given no more rows; its failure is the draw's once every band is done.
    std::exception_ptr handOn(const FinishedRows::Take& take) {
        std::exception_ptr failed;
        for (int band = 0; band < bands;) {
            if (bandDone[band].load(std::memory_order_acquire)) {
                try {
                    if (!failed) take(bandTop(band), bandTop(band + 1));
                } catch (...) {
                    failed = std::current_exception();
                }
                ++band;
                continue;
            }
            int untaken = next.load();
            if (untaken < bands && next.compare_exchange_strong(untaken, untaken + 1))
                runBand(untaken);
            else if (untaken >= bands)
                std::this_thread::yield();  // a helper is drawing it
        }
        return failed;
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
void inBands(int top, int bottom, double coveredPixels, const Rows& rows,
             const FinishedRows::Take* finished = nullptr) {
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
    if (finished != nullptr)
        shared->bandDone = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(bands));
    banding::startHelper(shared);
    banding::startHelper(shared);
    std::exception_ptr failed;
    if (finished != nullptr)
        failed = shared->handOn(*finished);
    else
        shared->work();
    shared->done.acquire();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace alphaimage::resample

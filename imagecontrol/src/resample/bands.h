#pragma once

// Rows of a large draw run in bands: the calling thread and helpers from the thread pool each take
// the next band not yet taken until none is left, so a helper the machine is slow to wake costs
// little. Each band writes its own rows and reads only what the caller prepared, so the pixels are
// those of one pass. Below BandedPixels covered device pixels a draw stays on the calling thread,
// where waking another costs more than it saves (measured with imagecontrol_bench).

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace alphaimage::resample {

constexpr double BandedPixels = 30000;
constexpr int BandsPerThread = 4;

inline int processors() {
    static const int count = QThread::idealThreadCount();
    return count;
}

template <typename Rows>
void inBands(int top, int bottom, double coveredPixels, const Rows& rows) {
    const int helpers = std::min(processors(), 8) - 1;
    const int bands = std::min((bottom - top) / 4, (helpers + 1) * BandsPerThread);
    if (coveredPixels < BandedPixels || helpers < 1 || bands < 2) {
        rows(top, bottom);
        return;
    }
    // What the helpers share with the caller outlives the call for any helper still returning
    // from its last release when the caller wakes.
    struct Shared {
        std::atomic<int> next{0};
        QSemaphore done;
    };
    const auto shared = std::make_shared<Shared>();
    auto work = [&rows, top, bottom, bands, &next = shared->next] {
        for (int band = next++; band < bands; band = next++)
            rows(top + static_cast<int>(int64_t{bottom - top} * band / bands),
                 top + static_cast<int>(int64_t{bottom - top} * (band + 1) / bands));
    };
    class Helper : public QRunnable {
    public:
        Helper(const decltype(work)& work, std::shared_ptr<Shared> shared)
            : work_(work), shared_(std::move(shared)) {}
        void run() override {
            work_();
            shared_->done.release();
        }

    private:
        const decltype(work)& work_;
        std::shared_ptr<Shared> shared_;
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    std::vector<Helper*> started;
    for (int h = 0; h < helpers; ++h) {
        auto* helper = new Helper(work, shared);  // the pool deletes it once run
        pool->start(helper);
        started.push_back(helper);
    }
    work();
    // A helper the pool has not begun (its threads busy elsewhere) has nothing left to do.
    int waiting = helpers;
    for (Helper* helper : started)
        if (pool->tryTake(helper)) {
            delete helper;
            --waiting;
        }
    shared->done.acquire(waiting);
}

}  // namespace alphaimage::resample

// Worker threads kept for a whole search: each Run hands every worker the same job, the calling
// thread being one of them, and returns when all have finished it. A search of many short rounds
// would otherwise pay for starting its threads again in every round.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace taviro::sim {

class Crew {
public:
    explicit Crew(int threads) {
        for (int t = 1; t < threads; ++t) helpers_.emplace_back([this] { Serve(); });
    }
    ~Crew() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        start_.notify_all();
        for (std::thread& t : helpers_) t.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    void Run(const std::function<void()>& job) {
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            busy_ = static_cast<int>(helpers_.size());
            ++round_;
        }
        start_.notify_all();
        job();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void Serve() {
        unsigned long seen = 0;
        for (;;) {
            const std::function<void()>* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                start_.wait(lock, [&] { return stopping_ || round_ != seen; });
                if (stopping_) return;
                seen = round_;
                job = job_;
            }
            (*job)();
            std::lock_guard lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void()>* job_ = nullptr;
    unsigned long round_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

}  // namespace taviro::sim

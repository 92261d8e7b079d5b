/*
 * Runs one job on several threads at once and waits for all of them. Run publishes the job under
 * the mutex, raises generation_ and wakes the threads; each runs its share unlocked and counts
 * pending_ down. There is room for one job, so Run calls must not overlap.
 */
#include "platform/ShareWorkers.hpp"

#include "platform/UsableCores.hpp"

#include <algorithm>

ShareWorkers::ShareWorkers(int extraThreads) {
    for (int i = 0; i < extraThreads; ++i)
        threads_.emplace_back([this, i] { Loop(i + 1); });
}

ShareWorkers::~ShareWorkers() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

int ShareWorkers::ExtraThreadsHere(int cap) {
    // With 8 cores and a cap of 3 this gives 3; with 1 core, 0. `cap` must not be negative, as
    // std::clamp needs ordered bounds.
    return std::clamp(UsableCores() - 1, 0, cap);
}

void ShareWorkers::Run(const std::function<void(int)>& job) {
    if (threads_.empty()) {
        job(0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        pending_ = int(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    job(0);
    std::unique_lock lock(mutex_);
    // Waiting also keeps `job` alive while the threads use it through a pointer.
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
}

void ShareWorkers::Loop(int share) {
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Comparing generations lets a thread take each job once, and still find it if the wake-up
        // came before it was waiting.
        wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        const std::function<void(int)>* job = job_;
        lock.unlock();
        (*job)(share);
        lock.lock();
        if (--pending_ == 0) done_.notify_one();
    }
}

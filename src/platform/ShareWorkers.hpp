#pragma once
// A few threads kept for splitting one job into shares: Run calls the job once per share, the
// caller's thread taking share 0, and returns when every share is done. The threads sleep
// between jobs.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ShareWorkers {
  public:
    explicit ShareWorkers(int extraThreads);
    ~ShareWorkers();
    ShareWorkers(const ShareWorkers&) = delete;
    ShareWorkers& operator=(const ShareWorkers&) = delete;

    int shares() const { return int(threads_.size()) + 1; }
    void Run(const std::function<void(int share)>& job);

    // Threads worth adding beside the caller's on this machine, at most `cap`.
    static int ExtraThreadsHere(int cap);

  private:
    void Loop(int share);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    uint64_t generation_ = 0;
    int pending_ = 0;
    bool quit_ = false;
};

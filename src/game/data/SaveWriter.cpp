#include "game/data/SaveWriter.hpp"

SaveWriter::SaveWriter(SaveFile& file) : file_(file) {
    // Lines are queued for the frame thread: the log and its observers are not thread-safe.
    file_.SetReporter([this](LogLevel level, const std::string& text) {
        std::lock_guard lock(linesMutex_);
        lines_.emplace_back(level, text);
    });
#if BITCAVE_SAVE_THREAD
    thread_ = std::thread([this] { Run(); });
#endif
}

SaveWriter::~SaveWriter() {
#if BITCAVE_SAVE_THREAD
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
#endif
    file_.SetReporter([](LogLevel level, const std::string& text) { Log::Write(level, text); });
    for (auto& [level, text] : Take().lines)
        Log::Write(level, text);
}

bool SaveWriter::Submit(std::vector<uint8_t> bytes) {
    std::unique_lock lock(mutex_);
    // The newest record asked for is what counts: pending, being written, or on disk.
    const std::vector<uint8_t>& newest = pending_ ? *pending_ : writing_ ? inFlight_ : lastWritten_;
    if (!newest.empty() && bytes == newest) return false;
#if BITCAVE_SAVE_THREAD
    pending_ = std::move(bytes);
    lock.unlock();
    wake_.notify_one();
#else
    WriteNow(std::move(bytes), lock);
#endif
    return true;
}

// Runs with the lock held, writes with it released.
void SaveWriter::WriteNow(std::vector<uint8_t> bytes, std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    inFlight_ = bytes;
    lock.unlock();
    Result<void> r = file_.SaveBytes(bytes);
    lock.lock();
    writing_ = false;
    inFlight_.clear();
    ++writes_;
    report_.saved = r.ok();
    report_.failure = r.ok() ? std::string() : r.error();
    if (r.ok())
        lastWritten_ = std::move(bytes);
    else
        lastWritten_.clear();
    idle_.notify_all();
}

#if BITCAVE_SAVE_THREAD
void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (pending_) {
            std::vector<uint8_t> bytes = std::move(*pending_);
            pending_.reset();
            WriteNow(std::move(bytes), lock);
            continue;
        }
        if (stop_) return; // only once nothing is pending: the last save is never dropped
    }
}
#endif

void SaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
}

SaveWriter::Report SaveWriter::Take() {
    Report r;
    {
        std::lock_guard lock(mutex_);
        r = std::move(report_);
        report_ = {};
    }
    std::lock_guard lock(linesMutex_);
    r.lines = std::move(lines_);
    lines_.clear();
    return r;
}

size_t SaveWriter::WritesDone() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

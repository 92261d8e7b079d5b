#pragma once
// SaveWriter: does the durable writes of the save file on a thread of its own, so a frame that
// saves only encodes the record. Saves asked for while one is written are merged into the
// newest; a record equal to the one last written is not written again. The browser build
// without threads writes at once, on the caller's thread.

#include "engine/Log.hpp"
#include "game/data/SaveFile.hpp"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BITCAVE_SAVE_THREAD 0
#else
#define BITCAVE_SAVE_THREAD 1
#include <thread>
#endif

class SaveWriter {
  public:
    // What became of the writes since the last Take: lines to log, and the last outcome.
    struct Report {
        std::vector<std::pair<LogLevel, std::string>> lines;
        std::optional<bool> saved; // the newest finished write succeeded / failed; none: no write
        std::string failure;       // why it failed
    };

    explicit SaveWriter(SaveFile& file);
    ~SaveWriter(); // writes what is pending first
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues the bytes to be written; returns false if they are the last written ones.
    bool Submit(std::vector<uint8_t> bytes);
    // Blocks until every queued save is on disk (or has failed).
    void Flush();
    // The file's log lines (from loads too) and the newest write's outcome, for the frame thread.
    Report Take();
    size_t WritesDone() const; // durable writes attempted, for tests

  private:
    void WriteNow(std::vector<uint8_t> bytes, std::unique_lock<std::mutex>& lock);
#if BITCAVE_SAVE_THREAD
    void Run();
#endif

    SaveFile& file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<std::vector<uint8_t>> pending_;
    std::vector<uint8_t> lastWritten_; // empty: nothing written yet (or the last write failed)
    std::vector<uint8_t> inFlight_;    // what the writer is writing now
    bool writing_ = false;
    size_t writes_ = 0;
    Report report_;
    std::mutex linesMutex_; // the file's lines come from either thread
    std::vector<std::pair<LogLevel, std::string>> lines_;
#if BITCAVE_SAVE_THREAD
    bool stop_ = false; // the writer thread ends once nothing is pending
    std::thread thread_;
#endif
};

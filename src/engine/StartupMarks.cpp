/*
 * Records up to 48 time stamps from any thread into one mutex-guarded table and turns them into
 * text. Note fills the next slot, Taken copies the filled slots out under the lock, and Describe
 * works on that copy, so formatting never holds up a thread that is marking.
 */
#include "engine/StartupMarks.hpp"

#include <array>
#include <cstdio>
#include <mutex>
#include <thread>

namespace StartupMarks {
namespace {
constexpr size_t kKept = 48;

struct Book {
    std::mutex mutex;
    std::array<Mark, kKept> marks{};
    size_t count = 0;
    std::thread::id main;
};

Book& TheBook() {
    static Book book;
    return book;
}
} // namespace

void Note(const char* phase) {
    // Read before the lock is taken, so a wait for the mutex does not shift the mark's time.
    const auto now = Clock::now();
    Book& book = TheBook();
    std::lock_guard lock(book.mutex);
    if (book.count == 0) book.main = std::this_thread::get_id();
    if (book.count == kKept) return;
    book.marks[book.count++] = {phase, now, std::this_thread::get_id() == book.main};
}

std::vector<Mark> Taken() {
    Book& book = TheBook();
    std::lock_guard lock(book.mutex);
    return {book.marks.begin(), book.marks.begin() + long(book.count)};
}

std::string Describe(Clock::time_point since) {
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::string out;
    Clock::time_point previous = since;
    for (const Mark& m : Taken()) {
        char line[160];
        if (m.mainThread) {
            std::snprintf(line, sizeof line, "  %7.1f ms  %6.1f  %s\n", ms(m.at - since),
                          ms(m.at - previous), m.phase);
            // Worker marks do not move this on: with main marks at 10 and 30 ms and a worker's at
            // 20, the second main line shows 20.
            previous = m.at;
        } else {
            std::snprintf(line, sizeof line, "  %7.1f ms  (worker) %s\n", ms(m.at - since),
                          m.phase);
        }
        out += line;
    }
    return out;
}
} // namespace StartupMarks

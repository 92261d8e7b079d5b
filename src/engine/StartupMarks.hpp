#pragma once
// Moments of the start-up (the window made, the renderer, the first frame drawn and shown ...),
// kept with their thread so the pacing harness can say where the time to the first frame goes.
// Marking is cheap and safe from any thread; only the first few dozen marks are kept.

#include <chrono>
#include <string>
#include <vector>

namespace StartupMarks {
using Clock = std::chrono::steady_clock;

struct Mark {
    const char* phase; // a string literal
    Clock::time_point at;
    bool mainThread; // false: marked on a worker, overlapping the main thread
};

// Notes that `phase` (a string literal) ended now.
void Note(const char* phase);
// Marks as noted, in order. The thread that noted first counts as the main thread.
std::vector<Mark> Taken();
// One line a mark: its time from `since`, its length from the main thread's previous mark.
std::string Describe(Clock::time_point since);
} // namespace StartupMarks

#pragma once
// WorkerPool: runs numbered jobs in child processes, each a fork of this one, so every job gets
// the game's process-wide state (shared random source, log, trace, look tables) to itself.
// A job answers with one line of text; a job whose worker dies has no answer and the pool
// starts a fresh worker for the rest. Where processes cannot be forked, jobs run in turn here.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct WorkerPoolOptions {
    int workers = 1;
    // After every finished job, in the calling process: jobs done (or lost) and jobs in all.
    std::function<void(int done, int count)> progress;
};

// job(i) runs in a worker; its answer must not hold a line break.
std::vector<std::optional<std::string>>
RunJobs(int count, const std::function<std::string(int)>& job, const WorkerPoolOptions& options);

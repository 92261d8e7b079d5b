#include "tools/WorkerPool.hpp"

#include <algorithm>

#if defined(__EMSCRIPTEN__) || defined(_WIN32)
#define BITCAVE_NO_FORK 1
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef BITCAVE_NO_FORK
std::vector<std::optional<std::string>> RunJobs(int count, const std::function<std::string(int)>& job,
                                                const WorkerPoolOptions& options) {
    std::vector<std::optional<std::string>> results(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        results[size_t(i)] = job(i);
        if (options.progress) options.progress(i + 1, count);
    }
    return results;
}
#else
namespace {
struct Worker {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    int job = -1; // the job it is playing; -1 idle
    std::string buffer;
};

bool WriteAll(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// The child's side: job numbers in, answers out, until its input closes.
[[noreturn]] void ServeJobs(int in, int out, const std::function<std::string(int)>& job) {
    std::string pending;
    char chunk[256];
    for (;;) {
        size_t nl;
        while ((nl = pending.find('\n')) == std::string::npos) {
            ssize_t n = read(in, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(0); // no more jobs
            pending.append(chunk, size_t(n));
        }
        int index = std::atoi(pending.substr(0, nl).c_str());
        pending.erase(0, nl + 1);
        std::string answer = job(index);
        for (char& c : answer)
            if (c == '\n') c = ' ';
        if (!WriteAll(out, answer + "\n")) _exit(1);
    }
}

// Starts one worker; the fds of the others are closed in the child so that each child's
// input ends when the parent closes it.
bool Spawn(Worker& w, std::vector<Worker>& all, const std::function<std::string(int)>& job) {
    int down[2], up[2];
    if (pipe(down) != 0) return false;
    if (pipe(up) != 0) {
        close(down[0]), close(down[1]);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        close(down[0]), close(down[1]), close(up[0]), close(up[1]);
        return false;
    }
    if (pid == 0) {
        for (Worker& other : all) {
            if (other.toChild >= 0) close(other.toChild);
            if (other.fromChild >= 0) close(other.fromChild);
        }
        close(down[1]);
        close(up[0]);
        ServeJobs(down[0], up[1], job);
    }
    close(down[0]);
    close(up[1]);
    w = Worker{pid, down[1], up[0], -1, {}};
    return true;
}

void Retire(Worker& w) {
    if (w.toChild >= 0) close(w.toChild);
    if (w.fromChild >= 0) close(w.fromChild);
    w.toChild = w.fromChild = -1;
    if (w.pid > 0) {
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    w.pid = -1;
}
} // namespace

std::vector<std::optional<std::string>> RunJobs(int count, const std::function<std::string(int)>& job,
                                                const WorkerPoolOptions& options) {
    std::vector<std::optional<std::string>> results(size_t(std::max(0, count)));
    if (count <= 0) return results;
    // A worker that dies while we write to it must not take this process with it.
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    const int wanted = std::max(1, std::min(options.workers, count));
    std::vector<Worker> workers(static_cast<size_t>(wanted));
    int next = 0, done = 0, respawns = 0;
    auto finish = [&](int) {
        ++done;
        if (options.progress) options.progress(done, count);
    };
    auto give = [&](Worker& w) {
        if (next >= count) {
            if (w.toChild >= 0) close(w.toChild); // no more: the worker ends
            w.toChild = -1;
            return;
        }
        w.job = next++;
        // A failed write means the worker is gone: its read side ends next and the job is
        // counted lost there.
        (void)WriteAll(w.toChild, std::to_string(w.job) + "\n");
    };
    for (Worker& w : workers)
        if (Spawn(w, workers, job)) give(w);

    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers)
            if (w.fromChild >= 0) {
                fds.push_back({w.fromChild, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            Worker& w = *owners[i];
            char chunk[4096];
            ssize_t n = read(w.fromChild, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                w.buffer.append(chunk, size_t(n));
                size_t nl;
                while ((nl = w.buffer.find('\n')) != std::string::npos) {
                    if (w.job >= 0) {
                        results[size_t(w.job)] = w.buffer.substr(0, nl);
                        finish(w.job);
                        w.job = -1;
                    }
                    w.buffer.erase(0, nl + 1);
                    give(w);
                }
                continue;
            }
            // The worker ended: normally after its input closed, else it died in a job.
            bool died = w.job >= 0;
            if (died) {
                finish(w.job);
                w.job = -1;
            }
            Retire(w);
            if (died && next < count && respawns < 4 * wanted) {
                ++respawns;
                if (Spawn(w, workers, job)) give(w);
            }
        }
    }
    for (Worker& w : workers)
        Retire(w);
    // Jobs never handed out (every worker failed to start or kept dying) are lost too.
    while (next < count) finish(next++);
    std::signal(SIGPIPE, oldPipe);
    return results;
}
#endif

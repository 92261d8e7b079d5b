#pragma once
// Runs a shell command, or the real bitcave program, for the tests that drive the program from
// outside; stdout and stderr together.

#include "TestPaths.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>

struct ProgramRun {
    int code; // the exit code, -1 when it did not exit
    std::string out;
};

inline ProgramRun RunShell(const std::string& command) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline ProgramRun Bitcave(const std::string& args) {
    return RunShell(std::string(BitcaveBinary()) + " " + args);
}

// The exit code of a program started in the background, or -1 (and it is killed) if it has not
// ended within the time.
inline int WaitForExit(pid_t pid, std::chrono::seconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

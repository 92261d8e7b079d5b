#pragma once
// Runs a shell command, or the real bitcave program, for the tests that drive the program from
// outside; stdout and stderr together.

#include "TestPaths.hpp"

#include <cstdio>
#include <string>
#include <sys/wait.h>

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

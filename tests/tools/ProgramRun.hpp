#pragma once
// Runs the real bitcave program for the tools' tests; stdout and stderr together.

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct ProgramRun {
    int code;
    std::string out;
};

inline ProgramRun Bitcave(const std::string& args) {
    std::string cmd = std::string(BITCAVE_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

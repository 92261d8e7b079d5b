// The splash's log switch silences information only: warnings and errors still reach stderr.
#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// What the calls print to stderr.
template <class Fn> std::string Stderr(Fn fn) {
    // mkstemp writes the real name over the X's in place, so the string must be writable and is
    // reused for unlink.
    std::string name = (std::filesystem::temp_directory_path() / "bitcave-log-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    std::fflush(stderr);
    // Keeps the real stderr so it can be put back. The flushes on both sides stop buffered text
    // from landing in the wrong place.
    const int saved = ::dup(2);
    ::dup2(fd, 2);
    fn();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string out(4096, '\0');
    // pread starts at offset 0 whatever was written. A failed read gives -1, which becomes an
    // empty string.
    out.resize(size_t(std::max<ssize_t>(0, ::pread(fd, out.data(), out.size(), 0))));
    ::close(fd);
    ::unlink(name.c_str());
    return out;
}
} // namespace

TEST(Log, WarningsAndErrorsReachStderrEvenWithTheLogSwitchedOff) {
    Log::SetEnabled(false);
    const std::string out = Stderr([] {
        Log::Info("quiet line");
        Log::Warning("disk nearly full");
        Log::Error("cannot save");
    });
    // The switch is global, so it goes back on for the last check and for later tests.
    Log::SetEnabled(true);
    EXPECT_EQ(out.find("quiet line"), std::string::npos) << out;
    EXPECT_NE(out.find("[warning] disk nearly full"), std::string::npos) << out;
    EXPECT_NE(out.find("[error] cannot save"), std::string::npos) << out;
    EXPECT_NE(Stderr([] { Log::Info("loud line"); }).find("[info] loud line"), std::string::npos);
}

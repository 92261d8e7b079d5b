// settings.txt (hints shown, reduced motion, vibration) has the save's care: a full disk leaves
// the old file, what stands in its place is never read without end nor replaced, and no link is
// followed while it is written.
#include "NoFileOverride.hpp"
#include "TempDir.hpp"
#include "TextFile.hpp"

#include "engine/FolderLock.hpp"
#include "engine/Log.hpp"
#include "game/menus/HintsAndComfort.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Settings chosen and saved: reduced motion on, vibration off.
std::string Chosen(const TempDir& dir) {
    HintsAndComfort settings(dir.Path());
    settings.SetReducedMotion(true);
    settings.SetVibration(false);
    return ReadFile(dir.File(HintsAndComfort::kFileName));
}
} // namespace

// The process may not write more than a few bytes (as on a full disk): the write fails at once
// or at the close, and the file the player had stays whole.
TEST(SettingsFile, AFullDiskLeavesTheOldFileAndSaysSo) {
    TempDir dir;
    const std::string before = Chosen(dir);
    ASSERT_NE(before.find("motion.reduced = on"), std::string::npos) << before;
    LogCapture log;
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = saved;
    full.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &full);
    {
        HintsAndComfort settings(dir.Path());
        settings.MarkSeen(HintsAndComfort::Hint::Bit);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadFile(dir.File(HintsAndComfort::kFileName)), before);
    EXPECT_TRUE(log.Contains("settings not saved (the old file stays as it was)"));
    EXPECT_TRUE(log.Contains(std::strerror(EFBIG)));
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    HintsAndComfort again(dir.Path());
    EXPECT_TRUE(again.reducedMotion());
    EXPECT_FALSE(again.vibration());
}

// What may stand at settings.txt: the game starts at once with the defaults, says why, and
// leaves it as it is when a setting changes.
TEST(SettingsFile, SpecialFilesInItsPlaceAreNeitherReadWithoutEndNorReplaced) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* said;
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "a pipe"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "a device"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
        {"a loop of links",
         [](const std::string& p) {
             fs::create_symlink(p + ".b", p);
             fs::create_symlink(p, p + ".b");
         },
         "cannot open"},
        {"a 200 MB line",
         [](const std::string& p) {
             std::ofstream(p) << "hint.bit = ";
             fs::resize_file(p, 200u << 20);
         },
         "larger than the 64 KB the settings file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File(HintsAndComfort::kFileName);
        c.make(path);
        const auto kind = fs::symlink_status(path).type();
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        HintsAndComfort settings(dir.Path());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(settings.reducedMotion());
        EXPECT_TRUE(settings.vibration());
        EXPECT_TRUE(log.Contains(c.said)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(log.Contains("left as it is"));
        settings.SetReducedMotion(true);
        EXPECT_EQ(fs::symlink_status(path).type(), kind) << "not replaced";
        for (const auto& line : log.lines())
            EXPECT_LT(line.text.size(), 400u) << "nothing echoed";
    }
}

TEST(SettingsFile, ALineIsEchoedOnlyEscapedAndCut) {
    TempDir dir;
    std::ofstream(dir.File(HintsAndComfort::kFileName))
        << "hint.bit = \x1b[31m" << std::string(10000, 'x') << "\n";
    LogCapture log;
    HintsAndComfort settings(dir.Path());
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& said = log.lines()[0].text;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    EXPECT_NE(said.find("\\x1b[31m"), std::string::npos) << said;
    EXPECT_LT(said.size(), 300u);
}

// A link planted at the names the file used to be written under is never followed; a stale
// one is cleared, and settings.txt stays a regular file.
TEST(SettingsFile, ALinkAtTheTemporaryNameIsNotFollowed) {
    TempDir dir, outside;
    const std::string victim = outside.File("victim");
    std::ofstream(victim) << "keep me";
    const std::string path = dir.File(HintsAndComfort::kFileName);
    fs::create_symlink(victim, path + ".tmp");
    fs::create_symlink(victim, path + ".tmp-" + std::to_string(::getpid()) + "-1");
    HintsAndComfort settings(dir.Path());
    settings.SetVibration(false);
    settings.SetReducedMotion(true);
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_NE(ReadFile(path).find("vibration = off"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp"))) << "the stale name is cleared";
}

// A file the permissions refuse is not taken for a first run: nothing is written over it.
TEST(SettingsFile, AnUnreadableFileIsLeftAlone) {
    TempDir dir;
    const std::string before = Chosen(dir);
    const std::string path = dir.File(HintsAndComfort::kFileName);
    ::chmod(path.c_str(), 0);
    {
        NoFileOverride obey;
        if (std::ifstream(path).is_open()) GTEST_SKIP() << "permissions not enforced";
        HintsAndComfort settings(dir.Path());
        settings.MarkSeen(HintsAndComfort::Hint::Enemy);
    }
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadFile(path), before);
}

// Another game owns the folder: the settings are read, never written.
TEST(SettingsFile, AnotherGamesFolderIsOnlyRead) {
    TempDir dir;
    const std::string before = Chosen(dir);
    FolderLock owner = FolderLock::Take(dir.Path());
    FolderLock second = FolderLock::Take(dir.Path()); // stands for the second game
    ASSERT_TRUE(second.heldElsewhere());
    LogCapture log;
    HintsAndComfort settings(dir.Path());
    EXPECT_TRUE(settings.reducedMotion());
    settings.SetReducedMotion(false);
    EXPECT_EQ(ReadFile(dir.File(HintsAndComfort::kFileName)), before);
    EXPECT_TRUE(log.Contains("another game"));
}

// Two real games on one data folder: the first owns it; the second is told who does, plays on
// without writing anything there (saying so on stderr and on screen), and the first's record is
// never overwritten. Once the first ends (here by SIGTERM, which it answers by ending the run),
// the folder is free again.
#include "ProgramRun.hpp"
#include "TestPaths.hpp"
#include "TextFile.hpp"
#include "data/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

namespace {
// Starts the program with its output into `log`; returns its process id.
pid_t Start(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> all = {BitcaveBinary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, BitcaveBinary(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

} // namespace

TEST(DataFolderLock, ASecondGameOnTheSameFolderPlaysWithoutSavingAndSaysSo) {
    TempDir dir;
    const std::string data = dir.File("data");
    ProgramRun first = Bitcave("--headless --frames 60 --data-dir " + data);
    ASSERT_EQ(first.code, 0) << first.out;

    pid_t owner =
        Start({"--headless", "--frames", "100000000", "--data-dir", data}, dir.File("owner.log"));
    ASSERT_GT(owner, 0);
    const std::string lock = data + "/bitcave.lock";
    const std::string mine = std::to_string(owner) + "\n";
    for (int i = 0; i < 500 && ReadFile(lock) != mine; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ReadFile(lock), mine) << "the first game holds the folder";
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // its start-up saves are done
    const std::string record = ReadFile(data + "/playerData.kez");
    const std::string settings = ReadFile(data + "/settings.txt");

    std::ofstream(dir.File("play.txt")) << "150 down Return\n151 up Return\n400 shot notice\n";
    ProgramRun second =
        Bitcave("--headless --frames 400 --record-replays on --data-dir " + data + " --script " +
                dir.File("play.txt") + " --screenshot-dir " + dir.Path());
    EXPECT_EQ(second.code, 0) << second.out;
    const std::string told =
        "another game (process " + std::to_string(owner) + ") is using the save folder " + data;
    EXPECT_NE(second.out.find("bitcave: " + told + "; this game plays without saving"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("replays are not recorded"), std::string::npos) << second.out;
    EXPECT_EQ(ReadFile(data + "/playerData.kez"), record) << "the owner's record is untouched";
    EXPECT_EQ(ReadFile(data + "/settings.txt"), settings);
    EXPECT_FALSE(fs::exists(data + "/replays"));
    EXPECT_TRUE(fs::exists(dir.File("notice.png")));
    EXPECT_EQ(ReadFile(lock), mine) << "the second game leaves the lock alone";

    ::kill(owner, SIGTERM);
    EXPECT_EQ(WaitForExit(owner, std::chrono::seconds(20)), 0) << ReadFile(dir.File("owner.log"));

    ProgramRun third = Bitcave("--headless --frames 60 --data-dir " + data);
    EXPECT_EQ(third.code, 0) << third.out;
    EXPECT_EQ(third.out.find("another game"), std::string::npos) << third.out;
}

// A process killed at any moment while saving leaves a file that loads as the old or the new
// record, never a mix and never nothing.
#include "TempDir.hpp"

#include "engine/Log.hpp"
#include "game/data/SaveFile.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Every member follows the counter, so a record mixed from two saves shows.
PlayerData Numbered(int64_t n) {
    PlayerData d;
    d.bestScore = n;
    d.totalBits = -n;
    d.allTimeBits = n * 3;
    d.characters[size_t(n % kCharacterCount)] = true;
    d.hardQuest = std::make_shared<Quest>(Quest{QuestType::Collect, n, n + 1, n + 2});
    return d;
}

bool Consistent(const PlayerData& d) {
    const int64_t n = d.bestScore;
    return d.totalBits == -n && d.allTimeBits == n * 3 &&
           d.characters[size_t(n % kCharacterCount)] && d.hardQuest &&
           d.hardQuest->currentValue == n && d.hardQuest->rewardValue == n + 2;
}

// Saves n+1, n+2, ... for ever, reporting each finished save through the pipe.
[[noreturn]] void SaveForever(const std::string& folder, int64_t n, int reportFd) {
    Log::SetEnabled(false);
    SaveFile file(folder);
    for (;;) {
        ++n;
        if (!file.Save(Numbered(n)).ok()) ::_exit(3);
        if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}
} // namespace

TEST(SaveFileCrash, KilledWhileSavingAlwaysLeavesTheOldOrTheNewRecord) {
    TempDir dir;
    SaveFile file(dir.Path());
    ASSERT_TRUE(file.Save(Numbered(0)).ok());
    std::mt19937 random(2026);
    int64_t current = 0;
    for (int round = 0; round < 300; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(dir.Path(), current, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(useconds_t(random() % 8000)); // microseconds
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        int64_t reported = current, n;
        while (::read(fds[0], &n, sizeof n) == sizeof n)
            reported = n;
        ::close(fds[0]);

        LogCapture log;
        auto loaded = file.Load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        ASSERT_EQ(loaded->source, LoadSource::Main) << "round " << round;
        const PlayerData& d = loaded->data;
        ASSERT_TRUE(Consistent(d)) << "round " << round << ": mixed record " << d.bestScore;
        // The last reported save, or the one after it if it was renamed before the report.
        ASSERT_TRUE(d.bestScore == reported || d.bestScore == reported + 1)
            << "round " << round << ": loaded " << d.bestScore << ", last saved " << reported;
        ASSERT_TRUE(log.lines().empty());
        current = d.bestScore;
    }
    // Some kills landed after saves had finished, not only before the first (how many depends
    // on the machine's load, so only that some did).
    EXPECT_GT(current, 0);
}

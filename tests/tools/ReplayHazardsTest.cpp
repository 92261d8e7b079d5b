// A replay is input like any other: every number in it is bounded and a file beyond a bound is
// refused at once, naming its line; what it says is shown escaped and cut; its private save
// folder cannot be taken over and goes however the run ends; a window replay always ends.
#include "ProgramRun.hpp"
#include "TestPaths.hpp"
#include "TextFile.hpp"
#include "data/TempDir.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneTables.hpp"
#include "tools/ReplayFile.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A replay of the shipped scene files: `frames` frames of input text.
ReplayFile Replay(uint64_t frameCount, std::string frames) {
    ReplayFile f;
    f.seed = 7;
    f.sceneHash = *HashSceneFiles(DefaultSceneFile(), DefaultInterfaceFile());
    f.sceneFile = "scene/game.toml";
    f.round = 1;
    f.roundStart = 1;
    f.frameCount = frameCount;
    f.frames = std::move(frames);
    return f;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string Fingers(int count) {
    std::string words = "s540,960 ";
    for (int i = 0; i < count; ++i)
        words += "t" + std::to_string(i) + ",0,10,10 ";
    return words + "167\n";
}

// Runs `command` in the background and returns its pid (its output goes to `log`).
pid_t Spawn(const std::string& command, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + command + " >" + log + " 2>&1").c_str(),
                (char*)nullptr);
        ::_exit(127);
    }
    return pid;
}

int Entries(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}
} // namespace

// Each is refused before the first frame, at once, with the file's line in the message and
// nothing raw or huge echoed.
TEST(ReplayHazards, HostileReplaysAreRefusedAtTheirLine) {
    TempDir dir;
    const std::string good = Replay(2, "s540,960 167 167\n").Text();
    const std::string escape = "\x1b]0;owned\x07\x1b[2J";
    struct Case {
        const char* name;
        std::string text;
        std::string said;
    };
    const Case cases[] = {
        {"a frame of 40 000 s", Replay(1, "s540,960 400000000\n").Text(),
         ":13: a frame of 400000000 is longer than the 10 s a frame may take"},
        {"a float frame of 2 000 s", Replay(1, "s540,960 ~2000\n").Text(), ":13: a frame of ~2000"},
        {"a screen of 3e38", Replay(1, "s3e38,3e38 167\n").Text(),
         ":13: 's3e38,3e38' is not a play field size"},
        {"a sliver of a screen", Replay(1, "s16000,20 167\n").Text(), "is not a play field size"},
        {"a hundred thousand fingers", Replay(1, Fingers(100000)).Text(),
         ":13: more than 20 fingers at once"},
        {"a finger id beyond 31 bits", Replay(1, "t99999999999,0,1,1 167\n").Text(),
         "is not an input event"},
        {"a point far outside", Replay(1, "m1e30,5 167\n").Text(), "is not an input event"},
        {"round-start past the end", Replace(good, "round-start 1\n", "round-start 500\n"),
         ":7: round-start 500 is past the last frame (2)"},
        {"more frames than a day", Replay(600000001, "167 *600000000\n").Text(),
         ":12: more frames than a day of play"},
        {"a day of ten-second frames", Replay(9001, "100000 *9000\n").Text(),
         ":13: the frames' steps add up to more than a day"},
        {"a 5 MB word", Replay(1, std::string(5 << 20, '7') + "\n").Text(),
         ":13: a word of 5242880 characters"},
        {"a 5 MB scene-file name",
         Replace(good, "scene-file scene/game.toml", "scene-file " + std::string(5 << 20, 'n')),
         ":4: a scene-file name of 5242880 characters"},
        {"a bad word with escape bytes", Replay(1, "x" + escape + " 167\n").Text(),
         ":13: 'x\\x1b]0;owned\\x07\\x1b[2J' is not an input event"},
        {"escape bytes in the scene-file name, other scene files",
         Replace(Replace(good, "scene-file scene/game.toml", "scene-file " + escape),
                 "scene " + Replay(0, "").sceneHash, "scene 0123456789abcdef"),
         "recorded with other scene files"},
        {"a record larger than a save file",
         Replace(good, "record -", "record " + std::string(1 << 20, 'A')),
         ":9: the record line holds more than 64 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.File("hostile.replay"), std::ios::binary | std::ios::trunc) << c.text;
        const auto start = std::chrono::steady_clock::now();
        ProgramRun r = Bitcave("--headless --replay " + dir.File("hostile.replay") +
                               " --data-dir " + dir.File("data"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(r.code, 2) << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out.substr(0, 2000);
        EXPECT_LT(r.out.size(), 4000u) << "nothing echoed in full";
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no raw escape byte";
    }
    // What is not a replay file at all.
    ::mkfifo(dir.File("pipe").c_str(), 0600);
    for (auto [path, said] : {std::pair{std::string("/dev/zero"), "a device, not a replay"},
                              std::pair{dir.File("pipe"), "a pipe, not a replay"}}) {
        ProgramRun r = Bitcave("--headless --replay " + path + " --data-dir " + dir.File("data"));
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
    }
}

// The replay's save folder is made with mkdtemp: a folder planted at the old guessable name,
// with a link to the player's real record in it, is never written through, even when the run
// cannot clear it (run as another user, as an attacker would arrange). Needs root for that.
TEST(ReplayHazards, APlantedFolderCannotTakeTheReplaysRecord) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    TempDir dir;
    // The other user must reach the files: the test's folders are opened to it.
    for (fs::path p = dir.Path(); p != p.root_path() && p != "/tmp"; p = p.parent_path())
        ::chmod(p.c_str(), 0755);
    fs::create_directories(dir.File("tmp"));
    ::chmod(dir.File("tmp").c_str(), 01777);
    fs::create_directories(dir.File("victim"));
    const std::string real = dir.File("victim/playerData.kez");
    std::ofstream(real) << "the player's real record";
    ::chown(real.c_str(), 65534, 65534);
    ::chmod(real.c_str(), 0666);
    ReplayFile f = Replay(30, "s540,960 167 *29\n");
    f.record = "bytes chosen by the replay";
    std::ofstream(dir.File("attack.replay")) << f.Text();
    ::chmod(dir.File("attack.replay").c_str(), 0644);
    // The folder a replay of this process id used to write into, with a link to the record.
    const std::string command =
        "TMPDIR=" + dir.File("tmp") + " sh -c 'd=$TMPDIR/bitcave-replay-$$; mkdir $d; ln -s " +
        real + " $d/playerData.kez; exec setpriv --reuid=65534 --regid=65534 --clear-groups " +
        BitcaveBinary() + " --headless --replay " + dir.File("attack.replay") + "'";
    ProgramRun r = RunShell(command);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(ReadFile(real), "the player's real record");
    EXPECT_EQ(Entries(dir.File("tmp")), 1) << "only the planted folder; the replay's own is gone";
}

// SIGTERM ends a replay at any point, headless or in a window (also while the window fast-
// forwards to the round), and its private folder goes with it; a window replay whose frames
// end ends too.
TEST(ReplayHazards, ReplaysEndOnSigtermAndLeaveNoFolderBehind) {
    TempDir dir;
    ReplayFile longRun = Replay(2000000, "s540,960 167 *1999999\n");
    longRun.roundStart = 1999000;
    longRun.record = ReadFile("fuzz/corpus/save/ours-both.kez");
    std::ofstream(dir.File("long.replay")) << longRun.Text();
    ReplayFile shortRun = Replay(40, "s540,960 167 *39\n");
    std::ofstream(dir.File("short.replay")) << shortRun.Text();
    fs::create_directories(dir.File("tmp"));
    const std::string env = "env TMPDIR=" + dir.File("tmp") + " SDL_VIDEODRIVER=dummy ";
    struct Case {
        const char* name;
        std::string args;
        bool kill;
    };
    const Case cases[] = {
        {"headless", "--headless --replay " + dir.File("long.replay"), true},
        {"window, fast-forwarding", "--replay " + dir.File("long.replay"), true},
        {"window, to its last frame", "--replay " + dir.File("short.replay"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = Spawn(env + BitcaveBinary() + " " + c.args, dir.File("run.log"));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (c.kill) ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0) << ReadFile(dir.File("run.log"));
        EXPECT_EQ(Entries(dir.File("tmp")), 0) << "the replay's folder is removed";
    }
}

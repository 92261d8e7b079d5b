/*
 * Tests the program from its arguments to its exit code. The first tests call ParseCommandLine,
 * ApplyPhoneShape and Script directly; the rest start the built program through Bitcave or
 * RunShell and judge it by its exit code, its printed text and the files it leaves. Across those
 * runs 0 means success, 2 means an argument or input was refused, and 1 means the run could not
 * open its window or finish its outputs. Most runs get a data folder under a fresh temporary
 * folder, so that saves from elsewhere cannot change the result.
 */
#include "platform/CommandLine.hpp"
#include "ProgramRun.hpp"
#include "TestPaths.hpp"
#include "engine/Script.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Emptied on the way in and not on the way out, so a failed test's files stay for a look. The
// folder is shared by name, so two tests must not pass the same one.
fs::path Temp(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("bitcave-cli-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
} // namespace

TEST(CommandLine, ParsesFlagsAndRejectsBadOnes) {
    auto o = ParseCommandLine({"--headless", "--frames", "12", "--seed", "7", "--screen", "1080x2400"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->screen, (Vec2i{1080, 2400}));
    // Covers unknown flags, missing values, wrong signs, half a size, text for a number and empty
    // names. 16x8192 is well formed, so it is refused for its size and not for its spelling.
    for (auto bad : std::vector<std::vector<std::string>>{{"--bogus"},
                                                          {"--frames"},
                                                          {"--frames", "-3"},
                                                          {"--screen", "10x"},
                                                          {"--seed", "abc"},
                                                          {"--screen", "16x8192"},
                                                          {"--data-dir", ""},
                                                          {"--script", ""}})
        EXPECT_FALSE(ParseCommandLine(bad)) << bad.front();
}

TEST(CommandLine, APhonesShapeIsItsPixelRatioAndSafeAreaInCssPixels) {
    auto o = ParseCommandLine(
        {"--headless", "--screen", "1170x2532", "--pixel-ratio", "3", "--safe-area", "47,0,34,0"});
    ASSERT_TRUE(o) << o.error();
    Input in;
    ApplyPhoneShape(in, *o);
    EXPECT_EQ(in.pixelRatio(), 3);
    // The flag is in CSS pixels and the field in device pixels, so the ratio multiplies it: 47 * 3
    // = 141 at the top and 34 * 3 = 102 at the bottom.
    EXPECT_EQ(in.safeInsets().top, 141); // field pixels, as the page's insets become
    EXPECT_EQ(in.safeInsets().bottom, 102);
    EXPECT_EQ(in.safeInsets().left, 0);
    // Words are accepted as a seed here, next to --screen-pictures, while --seed abc on its own is
    // refused in the test above.
    auto pictures = ParseCommandLine({"--screen-pictures", "out", "--seed", "cave one"});
    ASSERT_TRUE(pictures) << pictures.error();
    EXPECT_EQ(pictures->picturesDir, "out");
    // The inset list must have exactly four values, none negative: three, five and a -1 all fail.
    // The ratio must be a real number above zero, so nan is refused too.
    for (auto bad : std::vector<std::vector<std::string>>{{"--pixel-ratio", "0"},
                                                          {"--pixel-ratio", "3x"},
                                                          {"--pixel-ratio", "nan"},
                                                          {"--safe-area", "47,0,34"},
                                                          {"--safe-area", "47,0,34,-1"},
                                                          {"--safe-area", "47,0,34,0,0"},
                                                          {"--screen-pictures", ""}})
        EXPECT_FALSE(ParseCommandLine(bad)) << bad.front() << " " << bad.back();
}

TEST(CommandLine, ProgramExitCodes) {
    EXPECT_EQ(Bitcave("--help").code, 0);
    ProgramRun unknown = Bitcave("--bogus");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.out.find("usage:"), std::string::npos);
    fs::path dir = Temp("frames");
    EXPECT_EQ(Bitcave("--headless --frames 5 --data-dir " + dir.string()).code, 0);
    // The key reference: each key with its default, meaning and rule, and nothing played.
    ProgramRun keys = Bitcave("--scene-keys");
    EXPECT_EQ(keys.code, 0);
    // Pins the layout of the reference as well as the value: section header, key with its default,
    // then the meaning as a comment on the same line.
    EXPECT_NE(keys.out.find("[GameMaster]\ngameProgressionThreshold = 120  # round score"),
              std::string::npos)
        << keys.out.substr(0, 400);
}

TEST(CommandLine, BadSceneDataStopsTheGameWithOneMessage) {
    fs::path dir = Temp("scene");
    // The bad value is on the second line of the file, which is why the message must say
    // bad.toml:2.
    std::ofstream(dir / "bad.toml") << "[GameMaster]\ngameProgressionThreshold = -4\n";
    ProgramRun r = Bitcave("--headless --frames 1 --scene " + (dir / "bad.toml").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("bad.toml:2: GameMaster.gameProgressionThreshold"), std::string::npos) << r.out;
}

TEST(Script, ParsesActionsAndNamesTheBadLine) {
    auto s = Script::Parse("# a comment\n10 down Left\n12 up Left  # release\n20 tap 0.5 0.9\n"
                           "30 touch 2 0.1 0.8\n31 release 2\n40 shot menu\n",
                           "s.txt");
    ASSERT_TRUE(s) << s.error();
    // Seven lines give six actions: the comment line yields none, and the comment after the up
    // action is dropped without spoiling it.
    EXPECT_EQ(s->actions().size(), 6u);
    struct Bad {
        const char* text;
        const char* message;
    };
    for (Bad b : {Bad{"5 down Nope", "s.txt:1: unknown key"}, Bad{"x down Left", "s.txt:1:"},
                  Bad{"\n3 tap 2 0.5", "s.txt:2:"}, Bad{"3 shot ../etc/x", "s.txt:1:"},
                  Bad{"3 jump", "s.txt:1: unknown action"}}) {
        auto r = Script::Parse(b.text, "s.txt");
        ASSERT_FALSE(r) << b.text;
        EXPECT_NE(r.error().find(b.message), std::string::npos) << r.error();
    }
}

TEST(Script, TapPressesNowAndReleasesNextFrame) {
    auto s = Script::Parse("2 tap 0.5 0.5\n", "s");
    Input in;
    in.SetScreenSize({100, 200});
    // The script is applied after BeginFrame, as the input must have moved on to the new frame
    // before touches are added to it. The tap of frame 2 lands at 0.5 * 100 = 50 and 0.5 * 200 =
    // 100, and ends in frame 3 without a line of its own.
    for (uint64_t f = 1; f <= 3; ++f) {
        in.BeginFrame();
        s->Apply(f, in);
        const Touch* t = in.FindTouch(Script::kTapFinger);
        if (f == 1) { EXPECT_EQ(t, nullptr); }
        if (f == 2) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->phase, TouchPhase::Began);
            EXPECT_EQ(t->position, (Vec2{50, 100}));
        }
        if (f == 3) { EXPECT_EQ(t->phase, TouchPhase::Ended); }
    }
}

TEST(Headless, ARunIsTracedAndTheSameEveryTime) {
    fs::path dir = Temp("trace");
    std::ofstream(dir / "play.txt") << "200 shot menu\n";
    auto run = [&](const std::string& name) {
        // Saves left by the first run would be loaded by the second and could change its trace, so
        // both start with no data folder. The traces lie outside it and survive.
        fs::remove_all(dir / "data");
        ProgramRun r = Bitcave("--headless --frames 240 --seed 3 --data-dir " + (dir / "data").string() +
                        " --trace " + (dir / name).string() + " --script " + (dir / "play.txt").string() +
                        " --screenshot-dir " + dir.string());
        EXPECT_EQ(r.code, 0) << r.out;
        std::ifstream f(dir / name);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    std::string a = run("a.jsonl"), b = run("b.jsonl");
    // The whole text is compared, so one differing value in any frame fails the test.
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("\"event\":\"Reset\""), std::string::npos);
    EXPECT_NE(a.find("\"gameState\":\"MainMenu\""), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "menu.png"));
}

// Paths a run cannot use stop it before the first frame, each with a message naming the flag.
TEST(CommandLine, UnusablePathsStopTheRunWithExitCode2) {
    fs::path dir = Temp("paths");
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain") << "x";
    // A name of 300 letters is longer than the 255 bytes common file systems allow, so the shot
    // could not be saved when its frame came.
    std::ofstream(dir / "long.txt") << "1 shot " << std::string(300, 'a') << "\n";
    const std::string data = " --data-dir " + (dir / "data").string();
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--script " + (dir / "folder").string(),
         "--script: " + (dir / "folder").string() + " is a folder"},
        {"--trace " + (dir / "folder").string(),
         "--trace: " + (dir / "folder").string() + " is a folder"},
        {"--trace " + (dir / "missing/t.jsonl").string(), "--trace: the folder"},
        {"--screenshot-every 1 --screenshot-dir " + (dir / "plain/shots").string(),
         "--screenshot-dir: cannot create"},
        {"--script " + (dir / "long.txt").string() + " --screenshot-dir " +
             (dir / "shots").string(),
         "--script: the shot name aaaa"},
        {"--data-dir \"\"", "--data-dir needs a folder, not an empty name"},
    };
    for (const Case& c : cases) {
        // rfind with position 0 gives 0 when the arguments begin with --data-dir, and that counts
        // as false, so the usual data folder is added to the other cases but not to the one that
        // tests the flag itself.
        ProgramRun r = Bitcave("--headless --frames 2 " + c.args +
                               (c.args.rfind("--data-dir", 0) ? data : ""));
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find("bitcave: " + c.message), std::string::npos) << c.args << "\n"
                                                                          << r.out;
    }
}

TEST(CommandLine, NoDisplayWithoutHeadlessIsAnError) {
    fs::path dir = Temp("display");
    // A bad scene file is told first (the window opens beside the reading, and never shows).
    std::ifstream shipped(DefaultSceneFile());
    std::string scene((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string good = "pcTestMode = false";
    // Stops here if the shipped scene no longer has this text, since replace would throw on a
    // position that was not found.
    ASSERT_NE(scene.find(good), std::string::npos);
    scene.replace(scene.find(good), good.size(), "pcTestMode = 7");
    std::ofstream(dir / "game.toml") << scene;
    struct Case {
        std::string args;
        int code;
        std::vector<std::string> said;
    };
    // The second case has no display either, yet must end with 2 and the scene's message, which
    // shows that the scene error wins over the display error.
    const Case cases[] = {
        {"", 1, {"no display to open a window on", "--headless"}},
        {"--scene " + (dir / "game.toml").string(), 2, {"GameMaster.pcTestMode: must be true"}},
    };
    for (const Case& c : cases) {
        // SDL_VIDEODRIVER is cleared along with the two display variables, because it could choose
        // a driver that needs no display and the window would then open.
        ProgramRun r = RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                std::string(BitcaveBinary()) + " --frames 3 --data-dir " +
                                (dir / "data").string() + " " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        for (const std::string& text : c.said)
            EXPECT_NE(r.out.find(text), std::string::npos) << c.args << "\n" << r.out;
    }
}

// An output that cannot be written is found before the first frame (exit 2); one that fails
// later (here the file-size limit of the shell) fails the run (exit 1), never exit 0.
TEST(CommandLine, OutputsThatCannotBeWrittenFailTheRun) {
    fs::path dir = Temp("full");
    std::ofstream(dir / "play.txt") << "2 shot a\n";
    struct Case {
        std::string args;
        int code;
        std::string said;
        // The shell text must end with a separator, as the program's path is joined straight onto
        // it.
        std::string shell = ""; // before the program
    };
    // The limit of 0 makes file writes fail. Going over it also raises XFSZ, which ends a process
    // by default; the trap makes the program inherit an ignored signal, so it sees the failed
    // write and can report it.
    const Case cases[] = {
        {"--frames 400 --trace /dev/full", 2, "--trace: /dev/full is a device, not a file"},
        {"--frames 400 --trace " + dir.string(), 2, "--trace: " + dir.string() + " is a folder"},
        {"--frames 3000 --trace " + (dir / "t.jsonl").string(), 1,
         "the trace is not complete: cannot write " + (dir / "t.jsonl").string() + ".tmp-",
         "trap '' XFSZ; ulimit -f 0; "},
        {"--frames 3 --screenshot-every 1 --screenshot-dir " + (dir / "shots").string(), 1,
         "some screenshots could not be written", "trap '' XFSZ; ulimit -f 0; "},
    };
    for (const Case& c : cases) {
        ProgramRun r = RunShell(c.shell + BitcaveBinary() + " --headless --data-dir " +
                                (dir / "data").string() + " " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.args << "\n" << r.out;
    }
    EXPECT_TRUE(fs::exists("/dev/full")) << "a device is never replaced";
    // A failed trace must not leave its half-written temporary file behind. The loop looks at the
    // top of the folder, which is where the trace's temporary file would lie.
    for (auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

// What may be given where a file is read: each stops the run at once (never a hang on a pipe,
// never a read of /dev/zero without end) with exit 2 and the reason; empty names too.
TEST(CommandLine, InputsThatAreNotFilesAndEmptyNamesAreRefusedAtOnce) {
    fs::path dir = Temp("inputs");
    ::mkfifo((dir / "pipe").c_str(), 0600);
    std::ofstream(dir / "huge") << "x";
    // Stretches the file to 104857600 bytes without writing them, which is over both the 8 MB
    // limit for scenes and the 64 MB limit for replays.
    fs::resize_file(dir / "huge", 100u << 20);
    const std::string pipe = (dir / "pipe").string(), huge = (dir / "huge").string();
    struct Case {
        std::string args;
        std::string said;
    };
    // Nothing ever writes to the pipe, so a plain open for reading would wait without end, and
    // /dev/zero never reaches an end of file. The cases therefore expect a refusal based on the
    // kind of file, not on its contents.
    const Case cases[] = {
        {"--headless --scene /dev/zero", "/dev/zero: a device, not a scene file"},
        {"--headless --scene " + pipe, pipe + ": a pipe, not a scene file"},
        {"--headless --scene " + huge, "larger than the 8 MB a scene file may hold"},
        {"--headless --script /dev/zero", "/dev/zero: a device, not a script"},
        {"--headless --script " + pipe, pipe + ": a pipe, not a script"},
        {"--headless --replay /dev/zero", "/dev/zero: a device, not a replay"},
        {"--headless --replay " + huge, "larger than the 64 MB a replay may hold"},
        {"--headless --replay \"\"", "--replay needs a replay file, not an empty name"},
        {"--headless --scene \"\"", "--scene needs a scene file, not an empty name"},
        {"--looks-sheet \"\"", "--looks-sheet needs a PNG file, not an empty name"},
        {"--looks-sheet /dev/full", "--looks-sheet: /dev/full is a device, not a file"},
        {"--looks-sheet " + (dir / "nowhere/sheet.png").string(), "--looks-sheet: the folder"},
        {"--balance --rounds 400 --out /dev/full", "--out: /dev/full is not a folder"},
        {"--balance --rounds 400 --out " + (dir / "plain").string(), "--out: "},
    };
    // The table above holds just the name, so the file can be made this late, but it has to exist
    // before the loop: the last case needs a plain file where a folder is asked for.
    std::ofstream(dir / "plain") << "a file where the folder should be";
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        ProgramRun r = Bitcave(c.args + " --data-dir " + (dir / "data").string());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.args;
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.args << "\n" << r.out;
        // The balance cases ask for 400 rounds, so a bad output folder has to be found before that
        // work and not when the results are saved.
        EXPECT_EQ(r.out.find("Balance:"), std::string::npos) << "no round played first";
    }
    // Saving by renaming a finished file over the target would turn the device into a plain file,
    // so its kind is checked and not just that it exists.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Without a preference folder the game says so and saves beside the program.
TEST(CommandLine, WithoutAPreferenceFolderSavesGoBesideTheProgram) {
    const fs::path beside = fs::path(BitcaveBinary()).parent_path() / "saves";
    // Saves left by an earlier run would satisfy the playerData.kez check below even if this run
    // wrote nothing.
    fs::remove_all(beside);
    // No --data-dir is passed, as it would bypass the choice under test. With HOME and
    // XDG_DATA_HOME both gone there is nothing to build a preference path from.
    ProgramRun r = RunShell("env -u HOME -u XDG_DATA_HOME " + std::string(BitcaveBinary()) +
                            " --headless --frames 120");
    const std::string& out = r.out;
    EXPECT_EQ(r.code, 0) << out;
    EXPECT_NE(out.find("preference folder is not available"), std::string::npos) << out;
    EXPECT_NE(out.find("saving in " + beside.string()), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(beside / "playerData.kez"));
    // This folder lies beside the program and not under the temporary folder, so the test has to
    // clear it away itself.
    fs::remove_all(beside);
}

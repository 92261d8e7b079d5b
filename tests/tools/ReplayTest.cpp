// Exact replays: a run driven by seeded random input records its rounds; one of them played
// back headless gives the same trace, line for line; other scene files are refused.

#include "ProgramRun.hpp"
#include "TextFile.hpp"
#include "creatures/GameRig.hpp"
#include "engine/InputRecording.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Trace.hpp"
#include "tools/ReplayFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Seeded random input: taps on the screen's controls, turns held and let go, Return, fingers.
std::string MonkeyScript(uint64_t seed, int frames) {
    // The script depends only on the seed and the frame count, so a failing run can be repeated
    // exactly.
    Pcg32 r(seed);
    std::ostringstream s;
    const char* held = nullptr;
    for (int f = 10; f < frames; f += r.Range(3, 30)) {
        if (f % 120 < 30) s << f << " tap 0.5 0.78\n"; // the start and replay controls
        // Out of ten: 0 to 2 turn, 3 lets the held key go, 4 presses Return, 5 touches, and the
        // rest do nothing. A 3 with no key held falls through to Return.
        int k = r.Range(0, 10);
        if (k < 3) {
            const char* key = r.Range(0, 2) ? "Left" : "Right";
            // The old key goes up before the new one goes down, even when both are the same key,
            // so the script never holds two turn keys at once.
            if (held) s << f << " up " << held << "\n";
            s << f << " down " << key << "\n";
            held = key;
        } else if (k < 4 && held) {
            s << f << " up " << held << "\n";
            held = nullptr;
        } else if (k < 5) {
            s << f << " down Return\n" << f + 1 << " up Return\n";
        } else if (k < 6) {
            s << f << " touch " << r.Range(0, 3) << " " << r.Value() << " " << r.Value() << "\n";
            // All three fingers are released whichever one was touched. These lines name frames
            // after f, while the next pass may write a frame only 3 later, so the script is not
            // sorted by frame.
            s << f + r.Range(1, 20) << " release 0\n" << f + 21 << " release 1\n" << f + 22 << " release 2\n";
        }
    }
    return s.str();
}

uint64_t FrameOf(const std::string& line) {
    // The frame number must be the first field: {"frame":57,"event":"Ended"} gives 57, as reading
    // stops at the comma. Without a colon, npos + 1 wraps to 0 and the line is read from its
    // start.
    return std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
}

std::vector<std::string> Lines(const fs::path& p) {
    // A file that cannot be opened gives an empty list, which the trace comparison then reports as
    // a difference.
    std::ifstream f(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
}
} // namespace

TEST(Replay, ARecordedRoundPlaysBackToTheSameTraceAndOtherScenesAreRefused) {
    fs::path dir = fs::temp_directory_path() / ("bitcave-replay-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::string data = " --data-dir " + (dir / "data").string();
    // The stream is a temporary, so the file is closed and complete before the program is started
    // on it.
    std::ofstream(dir / "first.txt") << MonkeyScript(11, 1500);
    std::ofstream(dir / "second.txt") << MonkeyScript(12, 2400);

    // A first run leaves a player record, so the recorded run starts from one.
    ProgramRun first = Bitcave("--headless --frames 1500 --seed 3 --script " + (dir / "first.txt").string() + data);
    ASSERT_EQ(first.code, 0) << first.out;
    // Read between the two runs: both use the same data folder, and the second will write over
    // this record.
    std::string record = ReadFile(dir / "data" / "playerData.kez");
    ASSERT_FALSE(record.empty());
    ProgramRun second = Bitcave("--headless --frames 2400 --seed 4 --record-replays on --script " +
                         (dir / "second.txt").string() + " --trace " + (dir / "recorded.jsonl").string() + data);
    ASSERT_EQ(second.code, 0) << second.out;
    // Kept for the last check on the replay, which is given the same data folder and could
    // otherwise change the save unnoticed.
    std::string saveAfter = ReadFile(dir / "data" / "playerData.kez");

    std::vector<fs::path> rounds;
    for (auto& e : fs::directory_iterator(dir / "data" / "replays"))
        if (e.path().filename().string().rfind("round-", 0) == 0) rounds.push_back(e.path());
    // Directory order is unspecified; sorting the names puts the rounds in the order they were
    // played.
    std::sort(rounds.begin(), rounds.end());
    ASSERT_GE(rounds.size(), 2u) << "the random input plays at least two rounds";
    // The second round is the harder case: it starts later than frame 1, so its replay must first
    // go through the round before it to reach the same state.
    auto file = ReplayFile::Load(rounds[1].string());
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->seed, 4u);
    EXPECT_EQ(file->round, 2);
    // This is the save from before the run and not from before round 2, since playback starts at
    // the run's first frame.
    EXPECT_EQ(file->record, record) << "the record the run began with";
    EXPECT_GT(file->roundStart, 1u);

    ProgramRun replay = Bitcave("--headless --replay " + rounds[1].string() + " --trace " +
                         (dir / "replayed.jsonl").string() + data);
    ASSERT_EQ(replay.code, 0) << replay.out;
    EXPECT_NE(replay.out.find("replayed " + std::to_string(file->frameCount) + " of"), std::string::npos)
        << replay.out;

    std::vector<std::string> recorded, replayed = Lines(dir / "replayed.jsonl");
    // The recorded run went on after this round, while the replay stops at frameCount. Later lines
    // are dropped so that both traces cover the same frames.
    for (auto& l : Lines(dir / "recorded.jsonl"))
        if (FrameOf(l) <= file->frameCount) recorded.push_back(l);
    ASSERT_GT(recorded.size(), 20u);
    EXPECT_NE(std::find(recorded.begin(), recorded.end(),
                        "{\"frame\":" + std::to_string(file->frameCount) + ",\"event\":\"Ended\"}"),
              recorded.end())
        << "the replay ends with its round";
    // Runs to the longer length, so surplus lines on either side are compared with "(none)" and
    // fail there.
    for (size_t i = 0; i < std::max(recorded.size(), replayed.size()); ++i) {
        std::string a = i < recorded.size() ? recorded[i] : "(none)";
        std::string b = i < replayed.size() ? replayed[i] : "(none)";
        ASSERT_EQ(a, b) << "trace line " << i + 1;
    }
    EXPECT_EQ(ReadFile(dir / "data" / "playerData.kez"), saveAfter) << "a replay leaves the saves alone";

    // One changed value in the scene file: refused with the reason.
    fs::create_directories(dir / "alt");
    std::string scene = ReadFile("scene/game.toml");
    auto at = scene.find("randomFillPercent = 46");
    ASSERT_NE(at, std::string::npos);
    // 22 is the length of the text being replaced. The new value is just as long, so the file's
    // size cannot give the change away.
    scene.replace(at, 22, "randomFillPercent = 47");
    std::ofstream(dir / "alt" / "game.toml") << scene;
    ProgramRun refused = Bitcave("--headless --replay " + rounds[1].string() + " --scene " +
                          (dir / "alt" / "game.toml").string() + data);
    EXPECT_EQ(refused.code, 2) << refused.out;
    EXPECT_NE(refused.out.find("recorded with other scene files"), std::string::npos) << refused.out;
    fs::remove_all(dir);
}

// In the process, with what a script cannot do: focus lost mid-round, several fingers at once,
// uneven frame times. The recording fed to a fresh game gives the same trace.
TEST(Replay, FocusLossesFingersAndUnevenFramesPlayBackTheSame) {
    // One of the two arguments is null: with rec the run makes up its input and records it, with
    // frames it plays them back. The branch that makes up input uses rec without a check.
    auto run = [](InputRecorder* rec, const std::vector<RecordedFrame>* frames) {
        Trace::SetFrame(0); // the trace's frame is the process's, not the engine's
        Trace::CaptureStart();
        Log::SetEnabled(false);
        auto rig = std::make_unique<GameRig>(true, 31);
        Log::SetEnabled(true);
        Engine& engine = rig->engine;
        if (rec) {
            // Attached after the game is built, so nothing fed during setup is recorded; a replay
            // builds its own game from the same seed, 31.
            engine.input().SetRecorder(rec);
            // Focus loss is raised on the engine and not through Input, so it needs its own entry
            // in the recording.
            engine.focusLost += [rec] { rec->Add({InputEvent::Kind::FocusLost, 0, 0, {}}); };
        }
        Pcg32 dice(99);
        const Key keys[] = {Key::Return, Key::Space, Key::Left, Key::Right, Key::Escape};
        const size_t count = frames ? frames->size() : 7000;
        for (size_t f = 0; f < count; ++f) {
            Input& in = engine.input();
            in.BeginFrame();
            double step;
            if (frames) {
                ApplyRecordedEvents((*frames)[f], engine);
                step = (*frames)[f].step;
            } else {
                if (f % 90 == 5) in.KeyEvent(Key::Return, true); // starts and replays rounds
                if (f % 90 == 6) in.KeyEvent(Key::Return, false);
                // In 8 of 100 frames one of the five keys goes down or up at even odds, so a
                // release may come for a key that is not held.
                if (dice.Range(0, 100) < 8) in.KeyEvent(keys[dice.Range(0, 5)], dice.Range(0, 2) == 0);
                if (dice.Range(0, 100) < 6) {
                    int finger = dice.Range(0, 3);
                    // A finger already down moves or lifts, and one that is not down can only
                    // begin, which keeps each touch in a valid order.
                    auto phase = in.FindTouch(finger) ? (dice.Range(0, 2) ? TouchPhase::Moved : TouchPhase::Ended)
                                                      : TouchPhase::Began;
                    in.TouchEvent(finger, phase, {dice.Range(0.0f, 1080.0f), dice.Range(0.0f, 1920.0f)});
                }
                if (dice.Range(0, 1000) < 4) { // the window loses focus, as the platform tells it
                    // The release comes before the focus event in the recording too, and playback
                    // applies events in that order.
                    in.ReleaseAll();
                    engine.focusLost.Raise();
                }
                // Rounded before use, so the game runs on the very step that is written. Ticking
                // with the raw value would let the replay drift away from the recording.
                step = QuantizeStep(dice.Range(0.008f, 0.045f));
                rec->EndFrame(step);
            }
            engine.Tick(step);
        }
        if (rec) engine.input().SetRecorder(nullptr);
        // The game is destroyed while the capture still runs, so lines traced during teardown are
        // compared as well.
        rig.reset();
        auto lines = Trace::CaptureTake();
        Trace::CaptureStop();
        return lines;
    };
    InputRecorder rec;
    std::vector<std::string> recorded = run(&rec, nullptr);
    auto frames = ParseRecordedFrames(rec.Text());
    ASSERT_TRUE(frames) << frames.error();
    int focus = 0;
    for (auto& f : *frames)
        for (auto& e : f.events) focus += e.kind == InputEvent::Kind::FocusLost;
    // At 4 in 1000 over 7000 frames about 28 losses are expected; with none, the test would not
    // cover what it is for.
    EXPECT_GT(focus, 0) << "the input lost focus at least once";
    auto events = std::count_if(recorded.begin(), recorded.end(),
                                [](const std::string& l) { return l.find("\"event\":\"Ending\"") != std::string::npos; });
    EXPECT_GE(events, 2) << "rounds were played to their end";
    std::vector<std::string> replayed = run(nullptr, &*frames);
    // The lengths must match before the loop, which indexes both lists by the first one's size.
    ASSERT_EQ(recorded.size(), replayed.size());
    for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(recorded[i], replayed[i]) << "trace line " << i + 1;
}

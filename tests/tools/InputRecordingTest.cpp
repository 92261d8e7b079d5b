// Input recordings: every kind of event and step survives the text, frame by frame.

#include "engine/InputRecording.hpp"
#include "engine/Engine.hpp"
#include "tools/ReplayFile.hpp"
#include "tools/ReplayRecorder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Follows recorded input from the recorder to text and back. Events are added to an InputRecorder
// and closed into a frame by EndFrame with the frame's step; Text writes the frames as words, and
// ParseRecordedFrames reads them again, under a limit on frames if one is given. The later tests
// feed the recorder through a live Input and play the result into a second Engine, then carry
// frame text inside a ReplayFile and thin out a folder of saved rounds.
TEST(InputRecording, FramesSurviveTheirText) {
    using K = InputEvent::Kind;
    // The first three frames share one step, and the second and third have no events, so those two
    // shrink to *2: two more like the step before. QuantizeStep turns 0.016712 s into 167 units of
    // 100 µs.
    std::vector<RecordedFrame> frames = {
        {{{K::ScreenSize, 0, 0, {540, 960}}}, 1.0 / 60.0},
        {{}, 1.0 / 60.0},
        {{}, 1.0 / 60.0},
        {{{K::Key, int(Key::Left), 1, {}}, {K::Touch, 3, int(TouchPhase::Began), {0.1f, 959.999f}}}, QuantizeStep(0.016712)},
        {{{K::MouseButton, 1, 1, {12.5f, 1e-3f}}, {K::MouseMove, 0, 0, {-4, 7}}}, QuantizeStep(0.016712)},
        {{{K::ReleaseAll, 0, 0, {}}, {K::FocusLost, 0, 0, {}}}, 0.05},
        {{{K::Key, int(Key::Left), 0, {}}, {K::Touch, 1000, int(TouchPhase::Canceled), {3, 4}}}, 0},
    };
    InputRecorder rec;
    for (auto& f : frames) {
        for (auto& e : f.events) rec.Add(e);
        rec.EndFrame(f.step);
    }
    EXPECT_EQ(rec.frames(), frames.size());
    std::string text = rec.Text();
    EXPECT_NE(text.find("*2"), std::string::npos) << "repeated quiet frames are one word: " << text;
    EXPECT_NE(text.find(" 167 "), std::string::npos) << "windowed steps are whole 100 µs: " << text;
    auto back = ParseRecordedFrames(text);
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(float((*back)[i].step), float(frames[i].step)) << "frame " << i; // Tick's float
        EXPECT_EQ((*back)[i].events, frames[i].events) << "frame " << i;
    }
    // In order: a key number out of range, an unknown key letter, a repeat with nothing before it,
    // an unknown word, touch phase 9, a coordinate that is no number, a negative step, and an
    // event that no step closes.
    for (const char* bad : {"k999d 1667", "k12x 1667", "*3", "q 1667", "t1,9,0,0 1667", "m1,x 1667",
                            "~-1", "1667 k12d"})
        EXPECT_FALSE(ParseRecordedFrames(bad)) << bad;
    EXPECT_FALSE(ParseRecordedFrames("1667 *99999999999", 100)) << "no more frames than the header says";
    // The limit counts frames, not words: 1667 *1 is two frames and fits a limit of 2, while three
    // steps written out do not.
    EXPECT_FALSE(ParseRecordedFrames("1667 1667 1667", 2));
    EXPECT_TRUE(ParseRecordedFrames("1667 *1", 2));
}

TEST(InputRecording, InputReportsWhatItIsFedAndAReleaseIsOneEvent) {
    Engine engine;
    InputRecorder rec;
    Input& in = engine.input();
    in.SetRecorder(&rec);
    in.SetScreenSize({540, 960});
    in.SetScreenSize({540, 960}); // unchanged: not written again
    in.KeyEvent(Key::A, true);
    in.TouchEvent(2, TouchPhase::Began, {5, 6});
    in.ReleaseAll();
    rec.EndFrame(0.5);
    // The recorder is declared after the engine and so destroyed before it; the input must let go
    // of it first.
    in.SetRecorder(nullptr);
    auto frames = ParseRecordedFrames(rec.Text());
    ASSERT_TRUE(frames) << frames.error();
    ASSERT_EQ(frames->size(), 1u);
    using K = InputEvent::Kind;
    std::vector<K> kinds;
    for (auto& e : (*frames)[0].events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::ScreenSize, K::Key, K::Touch, K::ReleaseAll}));

    // Played into a fresh engine, the same state comes out, and focus loss is raised.
    Engine other;
    int lost = 0;
    other.focusLost += [&] { ++lost; };
    (*frames)[0].events.push_back({K::FocusLost, 0, 0, {}});
    ApplyRecordedEvents((*frames)[0], other);
    EXPECT_EQ(lost, 1);
    // Press and release arrive within the same frame, so the key is no longer held yet still
    // reports its release.
    EXPECT_FALSE(other.input().GetKey(Key::A));
    EXPECT_TRUE(other.input().GetKeyUp(Key::A));
    ASSERT_NE(other.input().FindTouch(2), nullptr);
    EXPECT_EQ(other.input().FindTouch(2)->phase, TouchPhase::Canceled);
}

TEST(InputRecording, ReplayFileKeepsItsFieldsAndTheOldestRoundsGo) {
    ReplayFile f;
    f.seed = 18446744073709551615ull;
    f.sceneHash = SceneFilesHash("a = 1\n", "b = 2\n");
    EXPECT_NE(f.sceneHash, SceneFilesHash("a = 1\nb = 2\n", "")) << "the seam between the files counts";
    f.sceneFile = "my scene.toml";
    f.round = 3;
    f.roundStart = 2;
    f.score = 42;
    // The length is given because the bytes start with a zero, at which a plain C string would
    // end.
    f.record = std::string("\0\x01\xff kez", 7);
    f.frameCount = 2;
    f.frames = "1667 *1 ";
    auto back = ReplayFile::Parse(f.Text(), "x");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->seed, f.seed);
    EXPECT_EQ(back->sceneHash, f.sceneHash);
    EXPECT_EQ(back->sceneFile, f.sceneFile);
    EXPECT_EQ(back->record, f.record);
    EXPECT_EQ(back->recordBackup, "");
    EXPECT_EQ(back->roundStart, 2u);
    EXPECT_EQ(ParseRecordedFrames(back->frames)->size(), 2u);
    // Base64 packs three bytes at a time; lengths 0 to 4 cover the empty input, each remainder and
    // the start of a second group.
    for (size_t n = 0; n < 5; ++n) {
        std::string bytes = std::string("abcd").substr(0, n);
        EXPECT_EQ(*FromBase64(Base64(bytes)), bytes);
    }
    EXPECT_FALSE(ReplayFile::Parse("bitcave replay 1\nseed x\n", "x"));
    EXPECT_FALSE(ReplayFile::Parse("hello", "x"));

    fs::path dir = fs::temp_directory_path() / ("bitcave-prune-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 1; i <= 25; ++i) {
        char name[64];
        // Zero padding makes the names sort in number order: 0006 to 0025 remain and 0001 to 0005
        // go.
        std::snprintf(name, sizeof name, "round-20261224-101500-%04d.replay", i);
        std::ofstream(dir / name) << "x";
    }
    std::ofstream(dir / "best.replay") << "x";
    PruneReplays(dir.string(), ReplayRecorder::kKept);
    int rounds = 0;
    for (auto& e : fs::directory_iterator(dir)) rounds += e.path().filename().string().rfind("round-", 0) == 0;
    EXPECT_EQ(rounds, 20);
    EXPECT_TRUE(fs::exists(dir / "round-20261224-101500-0025.replay"));
    EXPECT_FALSE(fs::exists(dir / "round-20261224-101500-0005.replay"));
    EXPECT_TRUE(fs::exists(dir / "best.replay"));
    fs::remove_all(dir);
}

// The program itself, headless with a script: two rounds with the rating request tapped after a
// new best, a transition card between the rounds and a reward video watched on the second score
// screen; checked through the trace, the save file and a screenshot.

#include "game/data/SaveFile.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened reads as an empty string, so a missing trace shows up as failed
// counts in the tests.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void Write(const fs::path& p, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program starts.
    std::ofstream(p) << text;
}
// Changes the first occurrence only. A missing text fails the test, which catches a setting that
// was renamed or given another value in the shipped scene. The assertion leaves just this helper,
// so the caller goes on with the text unchanged.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}
int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    // The search resumes one character after each match, so overlapping matches would count as
    // well.
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}
} // namespace

TEST(HeadlessProgram, TwoRoundsWithTheRatingATransitionCardAndARewardVideo) {
    fs::path dir = fs::temp_directory_path() / "bitcave-e2e-program";
    // The folder has a fixed name, so a save left by an earlier run must go first: the new best
    // and the bit totals below rely on starting without one.
    fs::remove_all(dir);
    fs::create_directories(dir / "shots");
    fs::path source = fs::path(DefaultSceneFile()).parent_path();
    // The shipped scene with every offer due at once, short videos and the developer keys (V
    // scores while held).
    std::string scene = Read(source / "game.toml");
    Replace(scene, "pcTestMode = false", "pcTestMode = true");
    Replace(scene, "rateRoundCountdown = [8, 14]", "rateRoundCountdown = [0, 1]");
    Replace(scene, "rewardRoundCountdown = [6, 10]", "rewardRoundCountdown = [0, 1]");
    Replace(scene, "adRoundCountdown = [3, 6]", "adRoundCountdown = [0, 1]");
    Replace(scene, "adBitCountdown = [60, 120]", "adBitCountdown = [0, 1]");
    Replace(scene, "readyDelay = 1.0", "readyDelay = 0.3");
    Replace(scene, "videoTime = 6.0", "videoTime = 1.5");
    Write(dir / "game.toml", scene);
    // The edited scene lives in the temporary folder, so the interface file is put beside it, as
    // in the source folder.
    fs::copy_file(source / "ui.toml", dir / "ui.toml");
    // Each line is a frame, an action and its arguments. Return at 150 starts the first round and
    // at 640 replays. V is held from 265 to 300 to score a new best. Both taps hit the same spot
    // on the screen, first for the rating and then for the reward video. The last entry is at
    // 1500, inside the 1700 frames of the run.
    Write(dir / "script.txt", R"(150 down Return
151 up Return
260 down Left
264 up Left
265 down V
300 up V
580 tap 0.5 0.234
640 down Return
641 up Return
900 down Right
904 up Right
1250 tap 0.5 0.234
1500 shot after-reward
)");
    // The data folder keeps the run's save file inside the temporary folder. Standard output and
    // errors both go to out.txt, which is shown if the program fails.
    std::string cmd = std::string(BITCAVE_BINARY) + " --headless --frames 1700 --seed 3" +
                      " --scene " + (dir / "game.toml").string() + " --script " +
                      (dir / "script.txt").string() + " --trace " + (dir / "trace.jsonl").string() +
                      " --data-dir " + (dir / "data").string() + " --screenshot-dir " +
                      (dir / "shots").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(dir / "out.txt");

    std::string trace = Read(dir / "trace.jsonl");
    // One Ending for each round, so the scripted presses really played two.
    EXPECT_EQ(Count(trace, "\"event\":\"Ending\""), 2);
    EXPECT_EQ(Count(trace, "\"banner\":\"rate\""), 1) << "the first round is a new best";
    EXPECT_EQ(Count(trace, "\"openUrl\":\"https://"), 1);
    EXPECT_EQ(Count(trace, "\"adShow\":\"GameOverTransition\""), 1);
    EXPECT_EQ(Count(trace, "\"adFinished\":\"GameOverTransition\",\"result\":\"Finished\""), 1);
    EXPECT_EQ(Count(trace, "\"banner\":\"reward\""), 1);
    EXPECT_EQ(Count(trace, "\"adFinished\":\"EarnBits\",\"result\":\"Finished\""), 1);
    EXPECT_EQ(Count(trace, "\"sound\":\"StorePurchase\""), 1) << "the reward was paid";
    EXPECT_GE(Count(trace, "\"sound\":\"RewardBlip\""), 10);
    EXPECT_TRUE(fs::exists(dir / "shots" / "after-reward.png"));

    // Read back with the game's own reader once the program has exited, so this covers what
    // reached the disk.
    auto record = SaveFile::ReadRecord((dir / "data" / SaveFile::kFileName).string());
    ASSERT_TRUE(record) << record.error();
    EXPECT_GT(record->bestScore, 0);
    EXPECT_TRUE(record->rated);
    EXPECT_GT(record->totalBits, 0);
    EXPECT_EQ(record->totalBits, record->allTimeBits) << "nothing was spent";
    // Both quests are optional in the record and must have been written.
    ASSERT_TRUE(record->easyQuest && record->hardQuest);
}

TEST(HeadlessProgram, EachSeedBringsItsOwnFirstCave) {
    fs::path dir = fs::temp_directory_path() / "bitcave-e2e-seeds";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The first cave's seed, from the trace of a run that reaches the main menu.
    auto firstCave = [&](int seed, const std::string& run) {
        // Every run gets its own data folder and trace. The two runs with seed 2 therefore cannot
        // share a save, and only the seed can make their caves agree.
        fs::path out = dir / run;
        std::string cmd = std::string(BITCAVE_BINARY) + " --headless --frames 141 --seed " +
                          std::to_string(seed) + " --trace " + (dir / (run + ".jsonl")).string() +
                          " --data-dir " + (out / "data").string() + " > " +
                          (dir / "out.txt").string() + " 2>&1";
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << Read(dir / "out.txt");
        std::string trace = Read(dir / (run + ".jsonl"));
        auto at = trace.find("\"caveSeed\":");
        // Cuts from the key up to the next closing brace: {"caveSeed":"x"} gives "caveSeed":"x". A
        // trace without a cave gives an empty string.
        return at == std::string::npos ? std::string() : trace.substr(at, trace.find('}', at) - at);
    };
    std::string one = firstCave(1, "a"), two = firstCave(2, "b"), three = firstCave(3, "c");
    // An empty result means that no cave was made, which leaves nothing to compare.
    ASSERT_FALSE(one.empty());
    EXPECT_NE(one, two);
    EXPECT_NE(two, three);
    EXPECT_NE(one, three);
    EXPECT_EQ(firstCave(2, "d"), two) << "the same seed, the same cave";
}

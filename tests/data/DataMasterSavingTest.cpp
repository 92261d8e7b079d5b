// The ledger against values and disks the game cannot use: totals at the ends of int64,
// hostile records, a file that cannot be read, a folder that cannot be written.
#include "NoFileOverride.hpp"
#include "TempDir.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Text.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/data/PlayerDataRanges.hpp"
#include "game/data/SaveFile.hpp"
#include "game/data/SaveNotice.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"
#include "game/menus/UIMaster.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Reads in binary so the unreadable-file test can compare exact bytes. A file that cannot be
// opened gives an empty string, the same as an empty file, so permissions must be back in place
// before calling it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the real game scene on a chosen save folder. The scene builder captures `this`, so an
// instance must stay where it was constructed, and leaving its scope is how the tests close the
// game.
struct Game {
    std::string folder;
    Engine engine;
    GameControllers* controllers = nullptr;
    explicit Game(std::string dataDir, std::string folderProblem = {})
        : folder(std::move(dataDir)) {
        // `dataDir` has been moved from by now, so the options take the path from `folder`. The
        // builder holds its own copy of the options and does not depend on this local.
        GameSceneOptions options;
        options.dataDir = folder;
        options.saveFolderProblem = folderProblem;
        engine.RegisterScene(
            "Game", [this, options](Scene& s) { controllers = &BuildGameScene(s, options); });
        // Scene 0 is the one registered just above. Loading it runs the builder, which sets
        // `controllers`; the accessors below dereference that pointer without a check.
        engine.LoadSceneNow(0);
    }
    DataMaster& dm() { return *controllers->dataMaster; }
    std::string File() const { return folder + "/" + SaveFile::kFileName; }
    SaveNotice* Notice() {
        return controllers->uiMaster->node().GetComponentInChildren<SaveNotice>(true);
    }
    // Gives what the player can see: empty when there is no notice, no text under it, or the
    // notice's node is switched off. Text left on a hidden notice therefore does not count as
    // shown.
    std::string NoticeText() {
        Text* text = Notice() ? Notice()->node().GetComponentInChildren<Text>(true) : nullptr;
        return text && Notice()->node().activeSelf() ? text->text : std::string();
    }
};
} // namespace

TEST(DataMasterSaving, LedgerArithmeticStopsAtTheEndsInsteadOfWrapping) {
    Game g("");
    auto& dm = g.dm();
    // The two totals start one apart, so they reach the end on different calls: the first add
    // brings `allTimeBits` exactly to `kMax` while `totalBits` is already held there, and the
    // second would overflow both.
    dm.data.totalBits = kMax;
    dm.data.allTimeBits = kMax - 1;
    dm.AddTotalBits(1);
    dm.AddTotalBits(1);
    EXPECT_EQ(dm.GetTotalBits(), kMax);
    EXPECT_EQ(dm.GetAllTimeBits(), kMax);
    // `kMin + 1 - 5` would wrap round to a huge positive total; it has to stop at `kMin`.
    dm.data.totalBits = kMin + 1;
    dm.AddTotalBits(-5);
    EXPECT_EQ(dm.GetTotalBits(), kMin);

    dm.roundScore = kMax - 2;
    dm.AddRoundScore(1000);
    EXPECT_EQ(dm.GetRoundScore(), kMax);

    dm.data.rateRoundCountdown = kMin;
    dm.data.rewardRoundCountdown = kMin;
    dm.data.adRoundCountdown = kMin;
    // Starts just above the bottom, so this countdown must move down and then stop, while the
    // three round countdowns are already at the end and must stay put.
    dm.data.adBitCountdown = kMin + 3;
    dm.Countdowns(10);
    EXPECT_EQ(dm.data.rateRoundCountdown, kMin);
    EXPECT_EQ(dm.data.rewardRoundCountdown, kMin);
    EXPECT_EQ(dm.data.adRoundCountdown, kMin);
    EXPECT_EQ(dm.data.adBitCountdown, kMin);
}

TEST(DataMasterSaving, LoadedValuesOutsideWhatTheGameUsesAreBroughtIntoRange) {
    // `make` spoils one field of a default record, `fixed` checks the repaired value, and `logged`
    // is a piece of the message expected for it.
    struct Case {
        const char* name;
        std::function<void(PlayerData&)> make;
        std::function<bool(const PlayerData&)> fixed;
        const char* logged;
    };
    // The repair depends on the field. Negative scores and totals become 0 and oversized totals
    // drop to `kTotalLimit`; a character outside the table falls back to 0, not to the nearest
    // one; countdowns may be negative and are clamped at either limit; a bad quest is dropped
    // whole.
    const Case cases[] = {
        {"negative best", [](PlayerData& d) { d.bestScore = -5; },
         [](const PlayerData& d) { return d.bestScore == 0; }, "bestScore -5 is negative"},
        {"negative Bits", [](PlayerData& d) { d.totalBits = kMin; },
         [](const PlayerData& d) { return d.totalBits == 0; }, "totalBits"},
        {"Bits at the end of int64", [](PlayerData& d) { d.allTimeBits = kMax; },
         [](const PlayerData& d) { return d.allTimeBits == kTotalLimit; }, "allTimeBits"},
        {"character past the table", [](PlayerData& d) { d.currentCharacter = 999; },
         [](const PlayerData& d) { return d.currentCharacter == 0; }, "currentCharacter 999"},
        {"negative character", [](PlayerData& d) { d.currentCharacter = -1; },
         [](const PlayerData& d) { return d.currentCharacter == 0; }, "currentCharacter -1"},
        {"countdown at the bottom", [](PlayerData& d) { d.adBitCountdown = kMin; },
         [](const PlayerData& d) { return d.adBitCountdown == -kCountdownLimit; },
         "adBitCountdown"},
        {"countdown at the top", [](PlayerData& d) { d.rateRoundCountdown = kMax; },
         [](const PlayerData& d) { return d.rateRoundCountdown == kCountdownLimit; },
         "rateRoundCountdown"},
        {"unknown quest type",
         [](PlayerData& d) {
             d.easyQuest = std::make_shared<Quest>(Quest{QuestType(7), 0, 5, 5});
         },
         [](const PlayerData& d) { return !d.easyQuest; }, "easyQuest has the unknown type 7"},
        {"quest too large",
         [](PlayerData& d) {
             // The type is a known one here, so it is the `kMax` value that gets the quest
             // rejected.
             d.hardQuest = std::make_shared<Quest>(Quest{QuestType::Collect, kMax, 5, 5});
         },
         [](const PlayerData& d) { return !d.hardQuest; }, "hardQuest has values out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData d;
        c.make(d);
        const std::vector<std::string> changes = BringIntoRange(d);
        EXPECT_TRUE(c.fixed(d));
        // Exactly one message also shows that a default record is in range and that repairing one
        // field leaves the others alone.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_NE(changes[0].find(c.logged), std::string::npos) << changes[0];
    }
    PlayerData fine;
    fine.easyQuest = std::make_shared<Quest>(Quest{QuestType::Best, 3, 10, 50});
    EXPECT_TRUE(BringIntoRange(fine).empty());

    // Through the game: the record plays, and the warning is logged.
    TempDir dir;
    PlayerData hostile;
    hostile.totalBits = -40;
    hostile.currentCharacter = 1 << 30;
    // `Save` writes these values as they are, so the repair seen below happens when the game loads
    // the record.
    ASSERT_TRUE(SaveFile(dir.Path()).Save(hostile).ok());
    // The capture has to exist before the game, because the record is loaded and the warning
    // logged inside the `Game` constructor.
    LogCapture log;
    Game g(dir.Path());
    EXPECT_EQ(g.dm().GetTotalBits(), 0);
    EXPECT_EQ(g.dm().data.currentCharacter, 0);
    EXPECT_TRUE(log.Contains("save file: totalBits -40 is negative; using 0"));
}

// The file is there but cannot be read: play goes on from memory, nothing on disk is replaced,
// and the player is told.
TEST(DataMasterSaving, AnUnreadableFileIsNeverReplacedAndThePlayerIsTold) {
    TempDir dir;
    PlayerData saved;
    saved.bestScore = 1234;
    ASSERT_TRUE(SaveFile(dir.Path()).Save(saved).ok());
    const std::string file = dir.File(SaveFile::kFileName);
    // Taken while the file can still be read; it is compared with the contents after the game has
    // closed.
    const std::string before = ReadText(file);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    {
        NoFileOverride obey; // the game scene loads on this thread
        if (std::ifstream(file).is_open()) GTEST_SKIP() << "permissions not enforced";
        Game g(dir.Path());
        // The saved 1234 must not show up: play starts from a fresh record.
        EXPECT_EQ(g.dm().GetBestScore(), 0);
        EXPECT_EQ(g.dm().saveProblem, "the save file can't be read");
        EXPECT_EQ(g.NoticeText(), "Progress can't be saved: the save file can't be read");
        // Changes the record first, so the save that follows has something new to write and is not
        // skipped as unchanged.
        g.dm().AddTotalBits(5);
        g.dm().SaveData();
        g.dm().FlushSaves();
        g.engine.Tick(1.0 / 60.0);
        EXPECT_FALSE(g.dm().saveProblem.empty());
    }
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(ReadText(file), before);
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string(), SaveFile::kFileName) << "nothing beside it";
}

TEST(DataMasterSaving, AFailedSaveShowsTheNoticeAndTheNextGoodSaveClearsIt) {
    TempDir dir;
    const std::string folder = dir.File("saves");
    Game g(folder);
    // Lets any save from start-up finish, so the writer is idle when the folder is swapped for a
    // file.
    g.dm().FlushSaves();
    EXPECT_EQ(g.NoticeText(), "");
    LogCapture log;
    // The folder is taken away and a file put in its place: nothing can be written there.
    fs::remove_all(folder);
    // The temporary stream creates a plain file under the folder's name and closes it at the end
    // of the statement, so creating the folder there must fail.
    std::ofstream(folder) << "in the way";
    g.dm().AddTotalBits(7);
    g.dm().SaveData();
    // The frames carry on while the writer fails; one of them brings the news.
    for (int i = 0; i < 2000 && g.dm().saveProblem.empty(); ++i) {
        // The writer works beside the frames, so the failure arrives at no fixed frame. The loop
        // stops at the first report and gives up after 2000 ticks, at least two seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g.engine.Tick(1.0 / 60.0);
    }
    EXPECT_FALSE(g.dm().saveProblem.empty());
    // `rfind` with position 0 tests for a prefix; the reason after it is left open.
    EXPECT_EQ(g.NoticeText().rfind(SaveNotice::kPrefix, 0), 0u) << g.NoticeText();
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const LogCapture::Line& l) {
        return l.level == LogLevel::Error && l.text.find("save file: cannot create") == 0;
    }));

    fs::remove(folder);
    g.dm().SaveData(); // the same record: tried again, since it never reached the disk
    g.dm().FlushSaves();
    // No tick comes between the flush and these checks, so the flush itself must deliver the good
    // result and hide the notice.
    EXPECT_EQ(g.dm().saveProblem, "");
    EXPECT_EQ(g.NoticeText(), "");
    EXPECT_EQ(SaveFile::ReadRecord(g.File())->totalBits, 7);
}

// The round's end asks for several saves in a row; only a change reaches the disk.
TEST(DataMasterSaving, SavesAskedForWithoutAChangeWriteNothing) {
    TempDir dir;
    Game g(dir.Path());
    g.dm().FlushSaves();
    // A baseline, since start-up may already have saved; the checks below count from here.
    const size_t before = g.dm().DurableSaves();
    for (int i = 0; i < 5; ++i)
        g.dm().SaveData();
    g.dm().FlushSaves();
    EXPECT_EQ(g.dm().DurableSaves(), before);
    g.dm().AddTotalBits(3);
    for (int i = 0; i < 5; ++i)
        g.dm().SaveData();
    g.dm().FlushSaves();
    EXPECT_EQ(g.dm().DurableSaves(), before + 1);
    EXPECT_EQ(SaveFile::ReadRecord(g.File())->totalBits, 3);
}

TEST(DataMasterSaving, WithoutASaveFolderThePlayerIsToldProgressIsNotKept) {
    // The reason reaches the notice through the scene options while the scene is built, with no
    // save attempted and no frame run.
    Game g("", "there is no folder to save in");
    EXPECT_EQ(g.NoticeText(), "Progress can't be saved: there is no folder to save in");
}

TEST(DataMasterSaving, TheLastSaveReachesTheDiskWhenTheGameCloses) {
    TempDir dir;
    {
        // The inner scope destroys the game before the file is read, so a save still waiting at
        // that point must be written during closing.
        Game g(dir.Path());
        g.dm().SetBestScore(4321);
        g.dm().SaveData(); // no flush: closing the scene must write it
    }
    EXPECT_EQ(SaveFile::ReadRecord(dir.File(SaveFile::kFileName))->bestScore, 4321);
    {
        Game g(dir.Path());
        // One more than the value already on disk, so the earlier record cannot pass for this
        // save.
        g.dm().SetBestScore(4322);
        g.dm().SaveData();
        g.engine.focusLost.Raise(); // the player switched away: written before it returns
        // Read while the game is still open, so closing cannot be what wrote the value.
        EXPECT_EQ(SaveFile::ReadRecord(dir.File(SaveFile::kFileName))->bestScore, 4322);
    }
}

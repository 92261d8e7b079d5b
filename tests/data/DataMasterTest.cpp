/*
 * Runs the real game scene against a save folder of its own and checks the saved record, the
 * countdown gates, the bit totals, reset and recovery from a damaged file. Each test builds a
 * Ledger, changes or calls the DataMaster through it, and reads either the live record or the
 * file. Saving may still be under way when a call returns, so reads of the file go through OnDisk,
 * which flushes first.
 */
#include "game/data/DataMaster.hpp"
#include "engine/Engine.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// The game scene with its save folder in a fresh temporary directory.
struct Ledger {
    fs::path folder;
    Engine engine;
    // Null until the scene is loaded, since the registered callback sets it; dm() may be called
    // only after that.
    GameControllers* controllers = nullptr;
    explicit Ledger(const std::string& name, bool keep = false) {
        folder = fs::temp_directory_path() / ("bitcave-ledger-" + name);
        // With keep set, the files left by an earlier Ledger of the same name stay and are loaded
        // again.
        if (!keep) fs::remove_all(folder);
        GameSceneOptions options;
        options.dataDir = folder.string();
        engine.RegisterScene("Game", [this, options](Scene& s) {
            controllers = &BuildGameScene(s, options);
            auto& dm = *controllers->dataMaster;
            // Each range holds a single value because the upper end is exclusive: {5, 6} can only
            // draw 5. That makes the random draws predictable.
            dm.rateRoundCountdown = {5, 6};
            dm.rewardRoundCountdown = {0, 1};
            dm.adRoundCountdown = {3, 4};
            dm.adBitCountdown = {7, 8};
        });
        engine.LoadSceneNow(0);
    }
    DataMaster& dm() { return *controllers->dataMaster; }
    PlayerData OnDisk() {
        dm().FlushSaves();
        return *SaveFile::ReadRecord((folder / "playerData.kez").string());
    }
};
} // namespace

TEST(DataMaster, FirstLaunchWritesANewRecordAndDrawsCountdowns) {
    Ledger l("first");
    PlayerData disk = l.OnDisk();
    EXPECT_TRUE(disk.sound && disk.music);
    EXPECT_TRUE(disk.characters[0]);
    EXPECT_FALSE(disk.characters[1]);
    // The quests made at set-up are saved, and the drawn countdowns with them.
    EXPECT_EQ(disk.rateRoundCountdown, 5);
    EXPECT_TRUE(disk.easyQuest && disk.hardQuest);
    EXPECT_EQ(l.dm().data.rateRoundCountdown, 5);
    EXPECT_EQ(l.dm().data.adRoundCountdown, 3);
    EXPECT_EQ(l.dm().data.adBitCountdown, 7);
}

TEST(DataMaster, GatesOpenOnceAndDrawTheirNextCountdown) {
    Ledger l("gates");
    auto& d = l.dm().data;
    // Zero opens the gate, and opening it draws 5 at once, so the second call finds it shut.
    d.rateRoundCountdown = 0;
    EXPECT_TRUE(l.dm().CanShowRate());
    EXPECT_EQ(d.rateRoundCountdown, 5);
    EXPECT_FALSE(l.dm().CanShowRate());
    d.rateRoundCountdown = -3;
    d.rated = true;
    EXPECT_FALSE(l.dm().CanShowRate()) << "rated shuts the gate for good";

    d.rewardRoundCountdown = 0;
    EXPECT_TRUE(l.dm().CanShowReward());
    EXPECT_EQ(d.rewardRoundCountdown, 0) << "a (0, 1) range opens again at the next test";
    EXPECT_TRUE(l.dm().CanShowReward());

    struct Case {
        int64_t rounds, bits;
        bool open;
    };
    // The ad gate needs both countdowns at zero or below. {0, 1} stays shut and keeps both values;
    // {-2, -9} opens and draws 3 and 7.
    for (Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{0, 0, true}, Case{-2, -9, true}}) {
        d.adRoundCountdown = c.rounds;
        d.adBitCountdown = c.bits;
        EXPECT_EQ(l.dm().CanShowAd(), c.open);
        EXPECT_EQ(d.adRoundCountdown, c.open ? 3 : c.rounds);
        EXPECT_EQ(d.adBitCountdown, c.open ? 7 : c.bits);
    }
}

TEST(DataMaster, CountdownsUseTheRoundsBits) {
    Ledger l("countdowns");
    auto& d = l.dm().data;
    int64_t rate = d.rateRoundCountdown, bits = d.adBitCountdown;
    l.dm().Countdowns(4);
    EXPECT_EQ(d.rateRoundCountdown, rate - 1);
    EXPECT_EQ(d.adBitCountdown, bits - 4);
}

TEST(DataMaster, BitsEventComesBeforeAllTimeBitsAndBuyingSavesAtOnce) {
    Ledger l("bits");
    // Starts at -1 so that the expected 0 also proves the handler ran.
    int64_t seenAllTime = -1;
    l.dm().totalBitUpdate += [&] { seenAllTime = l.dm().GetAllTimeBits(); };
    l.dm().AddTotalBits(300);
    EXPECT_EQ(seenAllTime, 0);
    EXPECT_EQ(l.dm().GetAllTimeBits(), 300);
    // The price comes off both totals: 300 - 250 leaves 50 in each.
    l.dm().UnlockCharacter(1, 250);
    EXPECT_EQ(l.dm().GetTotalBits(), 50);
    EXPECT_EQ(l.dm().GetAllTimeBits(), 50);
    PlayerData disk = l.OnDisk();
    EXPECT_TRUE(disk.characters[1]);
    EXPECT_EQ(disk.totalBits, 50);
}

TEST(DataMaster, ResetReplacesFileAndRecordAndAnnounces) {
    Ledger l("reset");
    l.dm().AddTotalBits(40);
    l.dm().AddRoundScore(12);
    l.dm().SaveData();
    int announcements = 0;
    // Subscribed after the score was added, so only the reset's announcements count.
    l.dm().roundScoreUpdate += [&] { ++announcements; };
    l.dm().ResetData();
    EXPECT_EQ(l.dm().roundScore, 0);
    EXPECT_EQ(l.dm().GetTotalBits(), 0);
    EXPECT_EQ(l.OnDisk().totalBits, 0);
    EXPECT_GT(announcements, 0);
}

TEST(DataMaster, ARecordSurvivesARestartAndACorruptFileFallsBackToTheBackup) {
    {
        Ledger l("restart");
        l.dm().SetBestScore(77);
        l.dm().SaveData();
        l.dm().FlushSaves(); // saves asked for while one is written would be merged
        l.dm().SetBestScore(78);
        l.dm().SaveData(); // the 77 record is now the backup
    }
    {
        // The temporary stream closes at the end of this statement, so the junk is on disk before
        // the next Ledger loads.
        std::ofstream(fs::temp_directory_path() / "bitcave-ledger-restart/playerData.kez") << "junk";
        Ledger again("restart", true);
        EXPECT_EQ(again.dm().GetBestScore(), 77);
    }
}

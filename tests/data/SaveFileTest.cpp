// Saving and loading on disk: backups, recovery from damaged or missing files, failed saves.
#include "SaveCases.hpp"
#include "TempDir.hpp"

#include "engine/Log.hpp"
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/PlayerDataJson.hpp"
#include "game/data/SaveFile.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
constexpr std::time_t kNoon = 1797995700; // 2026-12-23 03:15:00 UTC
// Has to match kNoon, since SaveFile puts the clock's time into the names of files it moves aside.
const std::string kStamp = "20261223T031500Z";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Text form for comparing whole records: quests are held by pointer, so this compares what they
// contain and not their addresses.
std::string Json(const PlayerData& d) {
    return PlayerDataToJson(d);
}

PlayerData WithBest(int64_t best) {
    PlayerData d = MakeSaveCase("both");
    d.bestScore = best;
    return d;
}

// Gives each test its own folder, a SaveFile on it with a fixed clock, and a log capture. dir must
// stay declared before file: members are built in that order, and file takes its path from dir.
class SaveFileTest : public ::testing::Test {
  protected:
    SaveFileTest() : file(dir.Path()) {
        file.SetClock([] { return kNoon; });
    }

    LoadOutcome LoadOk() {
        auto r = file.Load();
        // EXPECT, not ASSERT: a failed ASSERT returns without a value, which does not compile in a
        // function that returns LoadOutcome. On failure the caller goes on with a default outcome.
        EXPECT_TRUE(r.ok()) << r.error();
        return r.ok() ? *r : LoadOutcome{};
    }
    void SaveOk(const PlayerData& d) {
        auto r = file.Save(d);
        // A failure here ends this helper only; the calling test still runs on.
        ASSERT_TRUE(r.ok()) << r.error();
    }

    TempDir dir;
    SaveFile file;
    LogCapture log;
};
} // namespace

TEST_F(SaveFileTest, FirstLaunchFindsNothingAndStartsANewRecord) {
    const LoadOutcome out = LoadOk();
    EXPECT_EQ(out.source, LoadSource::NoneFound);
    EXPECT_EQ(Json(out.data), Json(PlayerData{}));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveFileTest, SaveKeepsThePreviousFileAsBackup) {
    // The backup lags one save behind: after 1 there is none, after 2 it holds 1, after 3 it holds
    // 2.
    SaveOk(WithBest(1));
    EXPECT_FALSE(fs::exists(file.BackupPath()));
    SaveOk(WithBest(2));
    SaveOk(WithBest(3));
    auto backup = SaveFile::ReadRecord(file.BackupPath());
    ASSERT_TRUE(backup.ok()) << backup.error();
    EXPECT_EQ(backup->bestScore, 2);
    const LoadOutcome out = LoadOk();
    EXPECT_EQ(out.source, LoadSource::Main);
    EXPECT_EQ(Json(out.data), Json(WithBest(3)));
    EXPECT_EQ(fs::path(file.Path()).filename(), "playerData.kez");
    EXPECT_TRUE(log.lines().empty()); // nothing is logged when all goes well
}

// Any kind of damage to the main file: the backup is loaded and the damaged file kept aside.
TEST_F(SaveFileTest, DamagedFileIsMovedAsideAndTheBackupLoaded) {
    // Holds best score 9, which neither saved file has, so accepting a damaged variant made from
    // it would show as 9 instead of 1.
    const std::string valid = [] {
        auto b = EncodePlayerData(WithBest(9));
        return std::string(b.begin(), b.end());
    }();
    struct Damage {
        const char* name;
        std::function<void(const std::string&)> apply;
    };
    const Damage damages[] = {
        {"empty", [](const std::string& p) { WriteText(p, ""); }},
        {"truncated",
         [&](const std::string& p) { WriteText(p, valid.substr(0, valid.size() / 2)); }},
        {"garbage", [](const std::string& p) { WriteText(p, "not a save file at all"); }},
        {"bit flip",
         [&](const std::string& p) {
             std::string s = valid;
             // Flips four bits of byte 9 and keeps the length, so size alone cannot reveal the
             // damage.
             s[9] ^= 0x55;
             WriteText(p, s);
         }},
        {"oversized",
         [&](const std::string& p) { WriteText(p, valid + std::string(70000, '\0')); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }}, // must not block
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        SaveOk(WithBest(1));
        SaveOk(WithBest(2)); // backup now holds 1
        // The path has to be free, because create_directory and mkfifo do not replace an existing
        // file.
        fs::remove(file.Path());
        damage.apply(file.Path());
        log.Clear();

        const LoadOutcome out = LoadOk();
        EXPECT_EQ(out.source, LoadSource::Backup);
        EXPECT_EQ(out.data.bestScore, 1);
        ASSERT_EQ(out.movedAside.size(), 1u);
        EXPECT_TRUE(fs::exists(out.movedAside[0]));
        // Load only moves the damaged file away; the main path stays empty until the next save.
        EXPECT_FALSE(fs::exists(file.Path()));
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("save file: " + file.Path()), std::string::npos);
        EXPECT_TRUE(log.Contains("moved " + file.Path() + " to " + out.movedAside[0]));

        SaveOk(out.data); // what the caller does next; the backup stays as it was
        EXPECT_EQ(SaveFile::ReadRecord(file.Path())->bestScore, 1);
        // The main path was empty when this save began, so there was no previous record to put in
        // the backup.
        EXPECT_EQ(SaveFile::ReadRecord(file.BackupPath())->bestScore, 1);
        // Frees the name for the next round, whose stamp is the same because the clock is fixed.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().string().find(".corrupt-") != std::string::npos) fs::remove_all(entry);
    }
}

TEST_F(SaveFileTest, NothingReadableStartsANewRecordAndKeepsEveryDamagedFile) {
    WriteText(file.Path(), "damaged main");
    WriteText(file.BackupPath(), "damaged backup");
    // An earlier damaged file with the same time stamp must not be overwritten.
    const std::string earlier = file.Path() + ".corrupt-" + kStamp;
    WriteText(earlier, "earlier");

    const LoadOutcome out = LoadOk();
    EXPECT_EQ(out.source, LoadSource::RecoveredNew);
    EXPECT_EQ(Json(out.data), Json(PlayerData{}));
    ASSERT_EQ(out.movedAside.size(), 2u);
    // The stamped name is taken, so a counter is appended, giving "20261223T031500Z-1". The
    // backup's own stamped name is free and gets no counter. The main file is handled first, hence
    // index 0.
    EXPECT_EQ(out.movedAside[0], earlier + "-1");
    EXPECT_EQ(out.movedAside[1], file.BackupPath() + ".corrupt-" + kStamp);
    EXPECT_EQ(ReadText(earlier), "earlier");
    EXPECT_EQ(ReadText(out.movedAside[0]), "damaged main");
    EXPECT_EQ(ReadText(out.movedAside[1]), "damaged backup");
    EXPECT_TRUE(log.Contains("no readable file, starting a new record"));
}

TEST_F(SaveFileTest, MissingMainFileLoadsTheBackup) {
    SaveOk(WithBest(1));
    SaveOk(WithBest(2));
    fs::remove(file.Path());
    const LoadOutcome out = LoadOk();
    EXPECT_EQ(out.source, LoadSource::Backup);
    EXPECT_EQ(out.data.bestScore, 1);
    // A missing file is not damage, so nothing is moved aside; the source still tells the caller
    // that the newer record, 2, was not loaded.
    EXPECT_TRUE(out.movedAside.empty());
}

TEST_F(SaveFileTest, ADamagedFileNeverPushesOutAGoodBackup) {
    SaveOk(WithBest(1));
    SaveOk(WithBest(2));
    // Save has to check the file it is about to replace: copied blindly, these bytes would push
    // record 1 out of the backup.
    WriteText(file.Path(), "damaged after loading");
    SaveOk(WithBest(3));
    EXPECT_EQ(SaveFile::ReadRecord(file.BackupPath())->bestScore, 1);
    EXPECT_EQ(SaveFile::ReadRecord(file.Path())->bestScore, 3);
    EXPECT_EQ(ReadText(file.Path() + ".corrupt-" + kStamp), "damaged after loading");
    EXPECT_TRUE(log.Contains("moved " + file.Path()));
}

// Whatever step fails (full disk, I/O error), the old file stays and no temporary file is left.
TEST_F(SaveFileTest, FailedSaveIsLoggedAndLeavesTheOldFile) {
    struct Case {
        SaveStep step;
        int error;
        const char* message;
    };
    const Case cases[] = {
        {SaveStep::Create, EACCES, "cannot create a temporary file beside "},
        {SaveStep::Write, ENOSPC, "No space left on device"},
        {SaveStep::Sync, EIO, "Input/output error"},
        {SaveStep::Rename, EXDEV, "cannot replace "},
    };
    SaveOk(WithBest(1));
    const std::string before = ReadText(file.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Fails the chosen step only on paths with ".tmp-", so steps on the final file names run
        // normally and the failure falls on a temporary file.
        file.SetFault([&](SaveStep step, const std::string& path) {
            return step == c.step && path.find(".tmp-") != std::string::npos ? c.error : 0;
        });
        log.Clear();
        const PlayerData live = WithBest(2);
        auto r = file.Save(live);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back().level, LogLevel::Error);
        EXPECT_EQ(ReadText(file.Path()), before);
        EXPECT_EQ(live.bestScore, 2);
        // The search is for ".tmp" without the dash, so a leftover with another suffix is caught
        // too.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
    // An empty function removes the fault; the same object must still work after four failed saves
    // in a row.
    file.SetFault({});
    SaveOk(WithBest(3)); // the next save goes through
    EXPECT_EQ(SaveFile::ReadRecord(file.Path())->bestScore, 3);
}

TEST(SaveFile, FolderIsCreatedOnFirstSaveAndAFileInItsPlaceIsAnError) {
    TempDir dir;
    // Neither a nor a/b exists yet, so the save has to create both levels.
    SaveFile nested(dir.File("a/b"));
    ASSERT_TRUE(nested.Save(PlayerData{}).ok());
    EXPECT_EQ(nested.Load()->source, LoadSource::Main);

    WriteText(dir.File("plain"), "x");
    SaveFile blocked(dir.File("plain"));
    LogCapture log;
    auto loaded = blocked.Load();
    // Unlike a missing or damaged save file, which still gives a usable outcome, a regular file in
    // place of the folder makes Load itself fail.
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("is not a folder"), std::string::npos);
    EXPECT_FALSE(blocked.Save(PlayerData{}).ok());
}

// What may be found in the save folder besides our own files: links, leftovers of a crash, a
// file that cannot be read, a damaged file that cannot be moved aside.
#include "NoFileOverride.hpp"
#include "SaveCases.hpp"
#include "TempDir.hpp"
#include "TextFile.hpp"

#include "engine/Log.hpp"
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/SaveFile.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
PlayerData WithBest(int64_t best) {
    PlayerData d = MakeSaveCase("both");
    d.bestScore = best;
    return d;
}
int CountNamed(const std::string& folder, const std::string& part) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        n += entry.path().filename().string().find(part) != std::string::npos;
    return n;
}

struct Hazards : ::testing::Test {
    TempDir dir, outside;
    SaveFile file{dir.Path()};
    LogCapture log;
    void SaveOk(const PlayerData& d) {
        auto r = file.Save(d);
        ASSERT_TRUE(r.ok()) << r.error();
    }
    int64_t BestOnDisk(const std::string& path) {
        auto r = SaveFile::ReadRecord(path);
        return r ? r->bestScore : -1;
    }
};
} // namespace

// A link or a folder where the temporary file used to be written is neither followed nor in
// the way: the temporary file is made exclusively under a name of its own.
TEST_F(Hazards, TheTemporaryFileNeverFollowsALinkAndIsNotBlockedByAFolder) {
    const std::string victim = outside.File("victim.txt");
    WriteFile(victim, "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), (file.Path() + ".tmp").c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), (file.BackupPath() + ".tmp").c_str()), 0);
    SaveOk(WithBest(1));
    SaveOk(WithBest(2));
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(BestOnDisk(file.Path()), 2);
    EXPECT_EQ(BestOnDisk(file.BackupPath()), 1);

    fs::remove(file.Path() + ".tmp");
    fs::create_directory(file.Path() + ".tmp");
    SaveFile again(dir.Path());
    ASSERT_TRUE(again.Save(WithBest(3)).ok());
    EXPECT_EQ(BestOnDisk(file.Path()), 3);
}

TEST_F(Hazards, StaleTemporaryFilesOfDeadSavesAreRemovedAndLiveOnesKept) {
    SaveOk(WithBest(1));
    const std::string ours = file.Path() + ".tmp-" + std::to_string(::getpid()) + "-99999";
    const std::string dead = file.Path() + ".tmp-2147483646-4";
    const std::string oldName = file.Path() + ".tmp";
    const std::string backupTemp = file.BackupPath() + ".tmp";
    const std::string stranger = dir.File("playerData.kez.tmpfile-notes");
    WriteFile(ours, "in flight");
    WriteFile(dead, "half written");
    WriteFile(backupTemp, "half copied");
    WriteFile(stranger, "not ours");
    fs::create_directory(oldName);
    WriteFile(oldName + "/inside", "a folder with something in it stays");

    SaveFile fresh(dir.Path());
    auto loaded = fresh.Load();
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(fs::exists(ours));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(backupTemp));
    EXPECT_TRUE(fs::exists(stranger));
    EXPECT_TRUE(fs::exists(oldName + "/inside"));
    fs::remove(oldName + "/inside");
    SaveFile later(dir.Path());
    (void)later.Load();
    EXPECT_FALSE(fs::exists(oldName)) << "an empty folder of that name goes";
}

// The rule for a linked save file: read through the link, replace the link with a regular file
// on the first save, never write to what it points to.
TEST_F(Hazards, ALinkedSaveFileIsReadAndThenReplacedNeverWrittenThrough) {
    const std::string target = outside.File("elsewhere.kez");
    {
        SaveFile other(outside.Path());
        ASSERT_TRUE(other.Save(WithBest(5)).ok());
        fs::rename(other.Path(), target);
    }
    const std::string before = ReadFile(target);
    ASSERT_EQ(::symlink(target.c_str(), file.Path().c_str()), 0);
    auto loaded = file.Load();
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->source, LoadSource::Main);
    EXPECT_EQ(loaded->data.bestScore, 5);

    SaveOk(WithBest(6));
    EXPECT_EQ(ReadFile(target), before);
    EXPECT_FALSE(fs::is_symlink(file.Path()));
    EXPECT_EQ(BestOnDisk(file.Path()), 6);
    EXPECT_FALSE(fs::is_symlink(file.BackupPath()));
    EXPECT_EQ(BestOnDisk(file.BackupPath()), 5);
    EXPECT_TRUE(log.Contains("is a symbolic link"));
}

// A file that cannot be read is not damage: it stays where it is, nothing replaces it, and no
// ".corrupt" copies pile up, however often the game tries to save.
TEST_F(Hazards, AFileThatCannotBeReadIsLeftAloneAndBlocksSaves) {
    SaveOk(WithBest(1));
    SaveOk(WithBest(2)); // backup: 1
    const std::string before = ReadFile(file.Path());
    struct Case {
        const char* name;
        SaveStep step;
        int error;
    };
    for (Case c : {Case{"no permission", SaveStep::Open, EACCES},
                   Case{"persistent I/O error", SaveStep::Read, EIO}}) {
        SCOPED_TRACE(c.name);
        SaveFile reader(dir.Path());
        reader.SetFault([&](SaveStep step, const std::string& path) {
            return step == c.step && path == reader.Path() ? c.error : 0;
        });
        auto loaded = reader.Load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(loaded->source, LoadSource::Backup) << "play goes on from the backup";
        EXPECT_EQ(loaded->data.bestScore, 1);
        EXPECT_TRUE(loaded->movedAside.empty());
        EXPECT_NE(loaded->savesBlocked.find(reader.Path()), std::string::npos);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(reader.Save(WithBest(10 + i)).ok());
        EXPECT_EQ(ReadFile(file.Path()), before);
        EXPECT_EQ(CountNamed(dir.Path(), ".corrupt"), 0);
    }
    // A read error found while saving (the load was fine) also stops that save.
    SaveFile saver(dir.Path());
    ASSERT_TRUE(saver.Load().ok());
    saver.SetFault([&](SaveStep step, const std::string& path) {
        return step == SaveStep::Read && path == saver.Path() ? EIO : 0;
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(saver.Save(WithBest(20 + i)).ok());
    EXPECT_EQ(ReadFile(file.Path()), before);
    EXPECT_EQ(CountNamed(dir.Path(), ".corrupt"), 0);
    EXPECT_EQ(CountNamed(dir.Path(), ".tmp"), 0);
}

// The same with real permissions (the test drops root's override for its thread).
TEST_F(Hazards, AnUnreadableFileByPermissionIsLeftAlone) {
    SaveOk(WithBest(4));
    const std::string before = ReadFile(file.Path());
    ASSERT_EQ(::chmod(file.Path().c_str(), 0), 0);
    {
        NoFileOverride obey;
        if (std::ifstream(file.Path()).is_open()) GTEST_SKIP() << "permissions not enforced";
        SaveFile reader(dir.Path());
        auto loaded = reader.Load();
        ASSERT_TRUE(loaded.ok());
        EXPECT_EQ(loaded->source, LoadSource::RecoveredNew);
        EXPECT_FALSE(loaded->savesBlocked.empty());
        EXPECT_TRUE(loaded->movedAside.empty());
        EXPECT_FALSE(reader.Save(PlayerData{}).ok());
    }
    ::chmod(file.Path().c_str(), 0600);
    EXPECT_EQ(ReadFile(file.Path()), before);
    EXPECT_EQ(CountNamed(dir.Path(), ".corrupt"), 0);
}

// A damaged file that cannot be moved aside is not replaced either.
TEST_F(Hazards, ADamagedFileThatCannotBeSetAsideIsNotOverwritten) {
    SaveOk(WithBest(1));
    WriteFile(file.Path(), "damaged");
    auto noMoving = [&](SaveStep step, const std::string& path) {
        return (step == SaveStep::Link || step == SaveStep::Rename) && path == file.Path() ? EPERM
                                                                                           : 0;
    };
    {
        SaveFile reader(dir.Path());
        reader.SetFault(noMoving);
        auto loaded = reader.Load();
        ASSERT_TRUE(loaded.ok());
        EXPECT_FALSE(loaded->savesBlocked.empty());
        EXPECT_FALSE(reader.Save(WithBest(2)).ok());
        EXPECT_EQ(ReadFile(file.Path()), "damaged");
    }
    // Damaged after a good load: that save stops too.
    file.SetFault(noMoving);
    auto r = file.Save(WithBest(3));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("could not be moved aside"), std::string::npos) << r.error();
    EXPECT_EQ(ReadFile(file.Path()), "damaged");
    file.SetFault({});
    SaveOk(WithBest(4)); // once it can be moved, saving goes on
    EXPECT_EQ(BestOnDisk(file.Path()), 4);
    EXPECT_EQ(CountNamed(dir.Path(), ".corrupt"), 1);
}

// First-run hints: each kind of creature is explained once, when the first of it comes into the
// cave, and the settings file beside the player record remembers what was shown.

#include "MenuFixture.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/menus/OnboardingHints.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/SettingsMenu.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Hint = OnboardingHints::Hint;

namespace {
// Deletes and recreates the directory on each call, so a settings file from an earlier run or an
// earlier pass of a loop can't be read by mistake. The path depends on the name alone, so two
// tests that use the same name would wipe each other's files.
fs::path Folder(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("bitcave-hints-" + std::string(name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(OnboardingHints, SeenHintsSurviveARestartInTheirOwnFile) {
    fs::path dir = Folder("file");
    {
        OnboardingHints hints(dir.string());
        // Walks the enum from 0 up to Count, so a hint added before Count is covered too, as long
        // as the values have no gaps.
        for (int h = 0; h < int(Hint::Count); ++h)
            EXPECT_FALSE(hints.Seen(Hint(h)));
        hints.MarkSeen(Hint::Bit);
        hints.MarkSeen(Hint::TurnBothWays);
    }
    EXPECT_TRUE(fs::exists(dir / OnboardingHints::kFileName));
    EXPECT_FALSE(fs::exists(dir / "playerData.kez")) << "the player record is left alone";
    // The first object is gone by now, so this one can know the two marks only from the file. The
    // two hints that were not marked are checked as well, since a loader that marked everything
    // would otherwise pass.
    OnboardingHints again(dir.string());
    EXPECT_TRUE(again.Seen(Hint::Bit));
    EXPECT_TRUE(again.Seen(Hint::TurnBothWays));
    EXPECT_FALSE(again.Seen(Hint::Energy));
    EXPECT_FALSE(again.Seen(Hint::Enemy));
}

TEST(OnboardingHints, ABrokenLineIsNamedAndTheRestIsKept) {
    fs::path dir = Folder("broken");
    std::ofstream(dir / OnboardingHints::kFileName)
        << "hint.enemy = seen\nnonsense\nhint.bit = maybe\nhint.energy=seen\n";
    LogCapture log;
    OnboardingHints hints(dir.string());
    EXPECT_TRUE(hints.Seen(Hint::Enemy));
    EXPECT_TRUE(hints.Seen(Hint::Energy));
    EXPECT_FALSE(hints.Seen(Hint::Bit));
    EXPECT_TRUE(log.Contains("settings.txt:2: ignored \"nonsense\""));
    EXPECT_TRUE(log.Contains("settings.txt:3: ignored"));
}

TEST(OnboardingHints, TheFirstBitOfARoundBringsItsHintOnce) {
    MenuFixture f;
    ASSERT_TRUE(f.ToPlaying());
    PlayingMenu& menu = *f.controllers->playingMenu;
    ASSERT_NE(menu.hintText, nullptr);
    f.Frames(30);
    EXPECT_FALSE(menu.hintText->node().activeSelf()) << "nothing to explain yet";
    // Spawned straight from the group, so the test need not wait for the spawner to bring a bit by
    // itself.
    f.controllers->spawnMaster->bitCreatureGroup->Spawn({1, 1});
    ASSERT_TRUE(f.RunUntil([&] { return menu.hintText->node().activeSelf(); }, 5));
    EXPECT_EQ(menu.hintText->text, OnboardingHints::Text(Hint::Bit));
    // Seconds become frames at 60 to the second. The two extra frames cover the fraction that
    // int() drops and the frame on which the time runs out.
    f.Frames(int(menu.hintSeconds * 60) + 2);
    EXPECT_FALSE(menu.hintText->node().activeSelf()) << "gone after its time";
    f.controllers->spawnMaster->bitCreatureGroup->Spawn({-1, 1});
    // Stays true once set, so a hint that comes up for a single frame is still noticed. The
    // wording is compared too, because the same text widget also carries other hints, such as the
    // turn nudge.
    bool again = false;
    for (int i = 0; i < 60; ++i) {
        f.Frame();
        again = again || (menu.hintText->node().activeSelf() &&
                          menu.hintText->text == OnboardingHints::Text(Hint::Bit));
    }
    EXPECT_FALSE(again) << "shown once";
}
} // namespace

TEST(OnboardingHints, ACreatureHintTakesOverFromTheTurnNudgeThenGivesItBack) {
    MenuFixture f;
    ASSERT_TRUE(f.ToPlaying());
    PlayingMenu& menu = *f.controllers->playingMenu;
    // A creature from the spawner could put its own hint in the shared text. The groups still
    // spawn when called directly, as the energy creature below shows.
    f.controllers->spawnMaster->node().SetActive(false); // only the creatures this test brings
    f.controllers->settingsMenu->settings().MarkSeen(Hint::Bit); // learnt in an earlier round
    // Left stays held until the end of the test, so the reason for the nudge lasts all the while
    // the creature's hint covers it.
    f.controllers->player->LeftButtonDown(true);         // one way only so far
    f.Frames(2);
    ASSERT_TRUE(menu.hintText->node().activeSelf());
    EXPECT_EQ(menu.hintText->text, OnboardingHints::Text(Hint::TurnBothWays));
    f.controllers->spawnMaster->energyCreatureGroup->Spawn({1, 1});
    f.Frames(2);
    EXPECT_EQ(menu.hintText->text, OnboardingHints::Text(Hint::Energy));
    // Once the energy hint's time is up the nudge must return by itself, as right has still not
    // been tried.
    f.Frames(int(menu.hintSeconds * 60) + 2);
    EXPECT_EQ(menu.hintText->text, OnboardingHints::Text(Hint::TurnBothWays));
    f.controllers->player->LeftButtonDown(false);
    f.controllers->player->RightButtonDown(true);
    f.Frames(2);
    EXPECT_FALSE(menu.hintText->node().activeSelf()) << "both ways done";
}

TEST(OnboardingHints, ReducedMotionSharesTheFileAndABadValueLeavesItOff) {
    struct Case {
        const char* line;
        bool reduced, warned;
    };
    // Spaces round the equals sign are optional and only on and off are accepted. Another word
    // gives a warning and leaves the setting off, while a file without the setting leaves it off
    // silently.
    const Case cases[] = {{"motion.reduced = on", true, false},
                          {"motion.reduced=off", false, false},
                          {"motion.reduced = maybe", false, true},
                          {"hint.bit = seen", false, false}}; // a file from before the setting
    for (const Case& c : cases) {
        fs::path dir = Folder("motion");
        std::ofstream(dir / OnboardingHints::kFileName) << c.line << "\n";
        LogCapture log;
        OnboardingHints settings(dir.string());
        EXPECT_EQ(settings.reducedMotion(), c.reduced) << c.line;
        // Compared with the expected flag rather than just expected true, so a warning about a
        // good line fails as well.
        EXPECT_EQ(log.Contains("expected motion.reduced = on|off"), c.warned) << c.line;
    }
    // Two separate changes go into one file. If the second save wrote only its own setting, the
    // energy hint would be lost.
    fs::path dir = Folder("motion-write");
    {
        OnboardingHints settings(dir.string());
        settings.MarkSeen(Hint::Energy);
        settings.SetReducedMotion(true);
    }
    OnboardingHints again(dir.string());
    EXPECT_TRUE(again.reducedMotion());
    EXPECT_TRUE(again.Seen(Hint::Energy)) << "one file keeps both";
}

TEST(OnboardingHints, VibrationIsOnUnlessSwitchedOffAndOlderFilesKeepItOn) {
    struct Case {
        const char* text; // the settings file; nullptr: no file yet
        bool on, warned;
    };
    // The default is the opposite of reduced motion: a missing file, a missing line or an
    // unreadable value all give on. So "0" is not taken as off; it warns and vibration stays on.
    const Case cases[] = {{nullptr, true, false},
                          {"hint.bit = seen\nmotion.reduced = on\n", true, false}, // older file
                          {"vibration = off\n", false, false},
                          {"vibration=on\n", true, false},
                          {"vibration = 0\n", true, true}};
    for (const Case& c : cases) {
        fs::path dir = Folder("vibration");
        if (c.text) std::ofstream(dir / OnboardingHints::kFileName) << c.text;
        LogCapture log;
        OnboardingHints settings(dir.string());
        const char* name = c.text ? c.text : "(no file)";
        EXPECT_EQ(settings.vibration(), c.on) << name;
        EXPECT_EQ(log.Contains("expected vibration = on|off"), c.warned) << name;
    }
    fs::path dir = Folder("vibration-write");
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the next line loads it. A named stream would stay open until the block ends, and its
        // text might not be written yet.
        std::ofstream(dir / OnboardingHints::kFileName) << "hint.bit = seen\nmotion.reduced = on\n";
        OnboardingHints settings(dir.string());
        settings.SetVibration(false);
    }
    // The file began without a vibration line, so the save had to add one and carry the other two
    // over.
    OnboardingHints again(dir.string());
    EXPECT_FALSE(again.vibration());
    EXPECT_TRUE(again.reducedMotion()) << "the older settings stay";
    EXPECT_TRUE(again.Seen(Hint::Bit));
}

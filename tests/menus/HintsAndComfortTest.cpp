// First-run hints: each kind of creature is explained once, when the first of it comes into the
// cave, and the settings file beside the player record remembers what was shown.

#include "MenuFixture.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/menus/HintsAndComfort.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/SettingsMenu.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Hint = HintsAndComfort::Hint;

namespace {
// Empties the folder before handing it out, so a settings file left by an earlier run or an
// earlier case with the same name can't be read.
fs::path Folder(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("bitcave-hints-" + std::string(name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(HintsAndComfort, SeenHintsSurviveARestartInTheirOwnFile) {
    fs::path dir = Folder("file");
    {
        // Lives only in this block. What the second object below knows can therefore have come
        // from the file alone.
        HintsAndComfort hints(dir.string());
        // Walks the whole enumeration up to Count, so a hint added later is checked too.
        for (int h = 0; h < int(Hint::Count); ++h)
            EXPECT_FALSE(hints.Seen(Hint(h)));
        hints.MarkSeen(Hint::Bit);
        hints.MarkSeen(Hint::TurnBothWays);
    }
    EXPECT_TRUE(fs::exists(dir / HintsAndComfort::kFileName));
    EXPECT_FALSE(fs::exists(dir / "playerData.kez")) << "the player record is left alone";
    HintsAndComfort again(dir.string());
    EXPECT_TRUE(again.Seen(Hint::Bit));
    EXPECT_TRUE(again.Seen(Hint::TurnBothWays));
    EXPECT_FALSE(again.Seen(Hint::Energy));
    EXPECT_FALSE(again.Seen(Hint::Enemy));
}

TEST(HintsAndComfort, ABrokenLineIsNamedAndTheRestIsKept) {
    fs::path dir = Folder("broken");
    // Two good lines around two bad ones. The last has no spaces around its equals sign and must
    // still be read.
    std::ofstream(dir / HintsAndComfort::kFileName)
        << "hint.enemy = seen\nnonsense\nhint.bit = maybe\nhint.energy=seen\n";
    // Set up before the object, because the file is read, and its bad lines are reported, during
    // construction.
    LogCapture log;
    HintsAndComfort hints(dir.string());
    EXPECT_TRUE(hints.Seen(Hint::Enemy));
    EXPECT_TRUE(hints.Seen(Hint::Energy));
    // A value other than seen leaves the hint unseen, so the player would get it once more.
    EXPECT_FALSE(hints.Seen(Hint::Bit));
    // Line numbers in the warnings count from 1: "nonsense" is the second line of the file.
    EXPECT_TRUE(log.Contains("settings.txt:2: ignored \"nonsense\""));
    EXPECT_TRUE(log.Contains("settings.txt:3: ignored"));
}

TEST(HintsAndComfort, TheFirstBitOfARoundBringsItsHintOnce) {
    MenuFixture f;
    ASSERT_TRUE(f.ToPlaying());
    PlayingMenu& menu = *f.controllers->playingMenu;
    ASSERT_NE(menu.hintText, nullptr);
    f.Frames(30);
    EXPECT_FALSE(menu.hintText->node().activeSelf()) << "nothing to explain yet";
    f.controllers->spawnMaster->bitCreatureGroup->Spawn({1, 1});
    ASSERT_TRUE(f.RunUntil([&] { return menu.hintText->node().activeSelf(); }, 5));
    EXPECT_EQ(menu.hintText->text, HintsAndComfort::Text(Hint::Bit));
    // The hint's time in frames at 60 a second, and two more for the frame in which it ends.
    f.Frames(int(menu.hintSeconds * 60) + 2);
    EXPECT_FALSE(menu.hintText->node().activeSelf()) << "gone after its time";
    f.controllers->spawnMaster->bitCreatureGroup->Spawn({-1, 1});
    // Latched over the 60 frames, since a hint that came and went again would be missed by one
    // look at the end. The text is compared as well, because a hint for something else may rightly
    // be up.
    bool again = false;
    for (int i = 0; i < 60; ++i) {
        f.Frame();
        again = again || (menu.hintText->node().activeSelf() &&
                          menu.hintText->text == HintsAndComfort::Text(Hint::Bit));
    }
    EXPECT_FALSE(again) << "shown once";
}
} // namespace

TEST(HintsAndComfort, ACreatureHintTakesOverFromTheTurnNudgeThenGivesItBack) {
    MenuFixture f;
    ASSERT_TRUE(f.ToPlaying());
    PlayingMenu& menu = *f.controllers->playingMenu;
    f.controllers->spawnMaster->node().SetActive(false); // only the creatures this test brings
    f.controllers->settingsMenu->hintsAndComfort().MarkSeen(
        Hint::Bit);                              // learnt in an earlier round
    // Held down until the end of the test's second part, so the nudge still has its reason when
    // the creature hint is over.
    f.controllers->player->LeftButtonDown(true); // one way only so far
    f.Frames(2);
    ASSERT_TRUE(menu.hintText->node().activeSelf());
    EXPECT_EQ(menu.hintText->text, HintsAndComfort::Text(Hint::TurnBothWays));
    f.controllers->spawnMaster->energyCreatureGroup->Spawn({1, 1});
    f.Frames(2);
    // The nudge was up already, yet the creature's hint replaces it without waiting.
    EXPECT_EQ(menu.hintText->text, HintsAndComfort::Text(Hint::Energy));
    // Once the creature's hint has had its time, the nudge returns, as the player has still turned
    // only one way.
    f.Frames(int(menu.hintSeconds * 60) + 2);
    EXPECT_EQ(menu.hintText->text, HintsAndComfort::Text(Hint::TurnBothWays));
    f.controllers->player->LeftButtonDown(false);
    // Turning the other way completes the lesson, and the nudge goes without a time of its own.
    f.controllers->player->RightButtonDown(true);
    f.Frames(2);
    EXPECT_FALSE(menu.hintText->node().activeSelf()) << "both ways done";
}

TEST(HintsAndComfort, MotionAndVibrationAreReadFromTheSharedFileAndABadValueKeepsTheDefault) {
    using Setting = bool (HintsAndComfort::*)() const;
    // Pointers to the two getters let one table of cases check both settings.
    const Setting motion = &HintsAndComfort::reducedMotion;
    const Setting vibration = &HintsAndComfort::vibration;
    struct Case {
        const char* text; // the settings file; nullptr: no file yet
        Setting setting;
        bool on;
        const char* warning; // nullptr: none
    };
    const char* motionWarning = "expected motion.reduced = on|off";
    const char* vibrationWarning = "expected vibration = on|off";
    // Without a usable line, motion is not reduced and vibration is on. So "vibration = 0" does
    // not switch it off: 0 is no accepted word, the default stays and a warning is logged.
    const Case cases[] = {
        {nullptr, motion, false, nullptr},
        {nullptr, vibration, true, nullptr},
        {"motion.reduced = on\n", motion, true, nullptr},
        {"motion.reduced=off\n", motion, false, nullptr},
        {"motion.reduced = maybe\n", motion, false, motionWarning},
        {"hint.bit = seen\n", motion, false, nullptr}, // a file from before the settings
        {"hint.bit = seen\nmotion.reduced = on\n", vibration, true, nullptr},
        {"vibration = off\n", vibration, false, nullptr},
        {"vibration=on\n", vibration, true, nullptr},
        {"vibration = 0\n", vibration, true, vibrationWarning},
    };
    for (const Case& c : cases) {
        fs::path dir = Folder("settings");
        // The folder was just emptied, so a null text leaves no file at all. The stream is a
        // temporary and closes at the end of this statement, before the file is read.
        if (c.text) std::ofstream(dir / HintsAndComfort::kFileName) << c.text;
        LogCapture log;
        HintsAndComfort settings(dir.string());
        const std::string name = c.text ? c.text : "(no file)";
        EXPECT_EQ((settings.*c.setting)(), c.on) << name;
        // Looks for both warnings in each case. The comparison is between pointers, which works
        // because the cases hold these same two; with nullptr neither matches, so neither may be
        // logged.
        for (const char* warning : {motionWarning, vibrationWarning})
            EXPECT_EQ(log.Contains(warning), warning == c.warning) << name << ": " << warning;
    }
}

TEST(HintsAndComfort, EachSettingWrittenKeepsTheRestOfTheFile) {
    fs::path dir = Folder("settings-write");
    // Stands for a file that was there before this object, with a line it did not write itself.
    std::ofstream(dir / HintsAndComfort::kFileName) << "hint.bit = seen\n";
    {
        HintsAndComfort settings(dir.string());
        // Three writes to one file in a row. Both settings are given the opposite of their
        // defaults, so a write that got lost would show up as the default below.
        settings.MarkSeen(Hint::Energy);
        settings.SetReducedMotion(true);
        settings.SetVibration(false);
    }
    HintsAndComfort again(dir.string());
    EXPECT_TRUE(again.reducedMotion());
    EXPECT_FALSE(again.vibration());
    EXPECT_TRUE(again.Seen(Hint::Bit)) << "the older lines stay";
    EXPECT_TRUE(again.Seen(Hint::Energy)) << "one file keeps all";
}

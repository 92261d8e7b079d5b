/*
 * Drives the settings menu by taps and keys and checks what changes on the screen, in the sound
 * and on disk. SettingsFrom writes a player record into a temporary folder and loads the scene
 * again, so the game starts from that record. Sound and music are kept in the player record, while
 * reduced motion and vibration go to a separate text file that HintsAndComfort names. Where a
 * choice must outlive the run, a second game is started on the same folder after the first has
 * gone.
 */
#include "MenuFixture.hpp"

#include "data/TempDir.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/data/SaveFile.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/menus/HintsAndComfort.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/menus/SettingsToggleButton.hpp"
#include "game/round/Round.hpp"
#include "game/theme/ColorMaster.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
// A game whose save folder starts with a record of the given settings.
struct Settings : MenuFixture {
    // Writes just the player record, so a second game prepared in the same folder gets fresh sound
    // and music values but still finds the settings file the first one left.
    static std::string Prepare(const TempDir& dir, bool sound, bool music) {
        PlayerData record;
        record.sound = sound;
        record.music = music;
        (void)SaveFile(dir.Path()).Save(record);
        return dir.Path();
    }
    SettingsMenu& menu() { return *controllers->settingsMenu; }
    // Flushes first, so that a save still waiting is on disk before the file is read. A record
    // that can't be read comes back as a default one.
    PlayerData Saved(const TempDir& dir) {
        controllers->dataMaster->FlushSaves();
        auto r = SaveFile::ReadRecord(dir.File(SaveFile::kFileName));
        return r ? *r : PlayerData{};
    }
    void Open() {
        Tap("settingsButton");
        Frames(20);
    }
};

struct SettingsFrom : Settings {
    SettingsFrom(const TempDir& dir, bool sound, bool music) {
        // The base fixture has already loaded a scene by now, without this folder; the path has to
        // be set before the second load to have an effect.
        options.dataDir = Prepare(dir, sound, music);
        Trace::CaptureTake();   // what the first scene wrote
        engine.LoadSceneNow(0); // again, with the save folder
        // Hooked in after the load, since the new scene comes with its own ad master.
        controllers->adMaster->service = &ads;
    }
};
} // namespace

TEST(SettingsMenu, ARecordWithSoundOffAndMusicOnStartsWithTheOffPictureAndMusicPlaying) {
    TempDir dir;
    SettingsFrom f(dir, false, true);
    f.Frame();
    EXPECT_FALSE(f.menu().soundButton->toggled);
    EXPECT_EQ(f.canvas().Get<Image>("soundButtonImage")->picture, "SoundOff");
    EXPECT_EQ(f.canvas().Get<Image>("musicButtonImage")->picture, "MusicOn");
    EXPECT_TRUE(f.controllers->audioMaster->MusicPlaying());
    // Counted since the reload, as the trace of the first scene was thrown away. A second line
    // would mean that setting the toggles had switched the music as well.
    EXPECT_EQ(f.Count("\"music\""), 1)
        << "the settings leave the music to the audio master's setup";
}

TEST(SettingsMenu, EachToggleSavesAtOnceAndSwitchingSoundOffPlaysNoClick) {
    TempDir dir;
    SettingsFrom f(dir, true, true);
    ASSERT_TRUE(f.ToMainMenu());
    f.Open();
    f.Collect();
    f.lines.clear();
    // The record changes before the click is played, so the press that turns sound off is silent
    // and the one that turns it on is heard.
    f.Tap("soundButton");
    EXPECT_FALSE(f.controllers->dataMaster->data.sound);
    EXPECT_FALSE(f.Saved(dir).sound) << "saved with the press";
    EXPECT_EQ(f.Sounds("ToggleOff"), 0) << "the record already says no sound";
    f.Tap("soundButton");
    EXPECT_TRUE(f.Saved(dir).sound);
    EXPECT_EQ(f.Sounds("ToggleOn"), 1);

    f.Tap("musicButton");
    EXPECT_FALSE(f.controllers->audioMaster->MusicPlaying()) << "stops at once";
    EXPECT_FALSE(f.Saved(dir).music);
    EXPECT_EQ(f.canvas().Get<Image>("musicButtonImage")->picture, "MusicOff");
    f.Tap("musicButton");
    EXPECT_TRUE(f.controllers->audioMaster->MusicPlaying());
    EXPECT_TRUE(f.Saved(dir).music);
}

TEST(SettingsMenu, EachToggleSaysItsStateInWordsBesideItsPicture) {
    TempDir dir;
    SettingsFrom f(dir, false, true);
    ASSERT_TRUE(f.ToMainMenu());
    f.Open();
    auto says = [&](const std::string& toggle) {
        return f.canvas().Get<Text>(toggle + "StateText")->text;
    };
    EXPECT_EQ(says("sound"), "OFF");
    EXPECT_EQ(says("music"), "ON");
    EXPECT_EQ(says("motion"), "OFF") << "full motion: reduced motion is off";
    EXPECT_EQ(says("vibration"), "ON");
    // The toggles start in different states, so each is compared with its own earlier word: sound
    // goes from OFF to ON, music from ON to OFF.
    for (const char* toggle : {"sound", "music", "motion", "vibration"}) {
        const std::string before = says(toggle);
        f.Tap(std::string(toggle) + "Button");
        EXPECT_NE(says(toggle), before) << toggle;
        // Compares the green part alone, and takes the sound button's two colours as the measure
        // for the four toggles.
        EXPECT_EQ(
            f.canvas().Get<Text>(std::string(toggle) + "StateText")->color.g,
            (says(toggle) == "ON" ? f.menu().soundButton->onColor : f.menu().soundButton->offColor)
                .g)
            << toggle << ": its colour says it too";
    }
}

TEST(SettingsMenu, TheMenuCoversTheMainMenuAndClosesWithEscapeOrATapBeside) {
    Settings f;
    ASSERT_TRUE(f.ToMainMenu());
    f.Open();
    EXPECT_TRUE(f.Shown("settingsMenu"));
    f.Press(Key::Return);
    EXPECT_EQ(f.round->status().gameState, GameState::MainMenu) << "play is under the settings";
    f.Press(Key::Escape);
    f.Frames(20);
    EXPECT_FALSE(f.Widget("settingsMenu").activeSelf());
    f.Open();
    f.Touch(3, {5, 5}, true); // the dimmed backdrop, beside the card
    f.Touch(3, {5, 5}, false);
    f.Frames(20);
    EXPECT_FALSE(f.Widget("settingsMenu").activeSelf());
}

TEST(SettingsMenu, TheInfoPanelAndThePrivacyPageClick) {
    Settings f;
    ASSERT_TRUE(f.ToMainMenu());
    f.Open();
    f.Tap("infoButton");
    EXPECT_TRUE(f.Widget("infoMenu").activeSelf());
    f.Press(Key::Escape); // closes the info panel first
    EXPECT_FALSE(f.Widget("infoMenu").activeSelf());
    EXPECT_TRUE(f.Widget("settingsMenu").activeSelf());
    f.Tap("privacyButton");
    EXPECT_EQ(f.Count("\"openUrl\":\"" + f.menu().privacyPolicyUrl + "\""), 1);
    // One click for each of the three taps, settings, info and privacy; the Escape press adds
    // none.
    EXPECT_EQ(f.Sounds("MainButton"), 3);
}

TEST(SettingsMenu, OnlyWebAddressesAreOpened) {
    struct Opener final : PlatformHooks {
        std::vector<std::string> opened;
        void OpenUrl(const std::string& url) override { opened.push_back(url); }
    } platform;
    // Declared after the platform object, so the game that was given a pointer to it is destroyed
    // first.
    Settings f;
    f.engine.SetPlatform(&platform);
    LogCapture log;
    for (const char* url : {"https://example.com/p", "file:///etc/passwd", "javascript:alert(1)",
                            "https://a b", "http://example.com"})
        f.engine.OpenUrl(url);
    EXPECT_EQ(platform.opened,
              (std::vector<std::string>{"https://example.com/p", "http://example.com"}));
    EXPECT_TRUE(log.Contains("not a web address, not opened: file:///etc/passwd"));
}

namespace {
// A missing file gives an empty text, so a search in it finds nothing and the check that called it
// fails.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(SettingsMenu, ReducedMotionIsKeptInTheSettingsFileAndStopsShakeFlashAndWideDrift) {
    TempDir dir;
    {
        // The block ends this game before the next one opens the same folder. Sound is on so that
        // the toggle's click can be heard, and music is off so that the two values can be told
        // apart when the record is read back.
        SettingsFrom f(dir, true, false);
        ASSERT_TRUE(f.ToMainMenu());
        ASSERT_NE(f.menu().motionButton, nullptr);
        EXPECT_FALSE(f.menu().reducedMotion()) << "off on a first run";
        EXPECT_EQ(f.canvas().Get<Image>("motionButtonImage")->picture, "MotionFull");
        f.Open();
        f.Collect();
        f.lines.clear();
        f.Tap("motionButton");
        EXPECT_TRUE(f.menu().reducedMotion());
        EXPECT_EQ(f.Sounds("ToggleOn"), 1);
        EXPECT_EQ(f.canvas().Get<Image>("motionButtonImage")->picture, "MotionReduced");
        EXPECT_NE(FileText(dir.File(HintsAndComfort::kFileName)).find("motion.reduced = on"),
                  std::string::npos)
            << "saved with the press";
        PlayerData saved = f.Saved(dir);
        EXPECT_TRUE(saved.sound);
        EXPECT_FALSE(saved.music) << "the player record keeps its own settings";

        CameraShaker* shaker = CameraShaker::Of(f.gm->scene());
        ASSERT_NE(shaker, nullptr);
        // The same call is made again at the end with reduced motion off, where it must shake;
        // without that, a shaker that does nothing would pass here.
        f.controllers->cameraMaster->PlayerCrashCameraShake();
        EXPECT_FALSE(shaker->shaking()) << "no shake with reduced motion";
        EXPECT_TRUE(f.controllers->colorMaster->reducedMotion);
    }
    // A new player record is written here, yet the motion choice comes back, because it is read
    // from the settings file.
    SettingsFrom again(dir, true, false);
    again.Frame();
    EXPECT_TRUE(again.menu().reducedMotion()) << "the choice outlives the run";
    EXPECT_TRUE(again.menu().motionButton->toggled);
    EXPECT_TRUE(CameraShaker::Of(again.gm->scene())->reducedMotion);
    ASSERT_TRUE(again.ToMainMenu());
    again.Open();
    again.Tap("motionButton");
    EXPECT_NE(FileText(dir.File(HintsAndComfort::kFileName)).find("motion.reduced = off"),
              std::string::npos);
    again.controllers->cameraMaster->PlayerCrashCameraShake();
    EXPECT_TRUE(CameraShaker::Of(again.gm->scene())->shaking());
}

TEST(SettingsMenu, VibrationHasItsOwnToggleKeptInTheSettingsFile) {
    TempDir dir;
    {
        SettingsFrom f(dir, true, true);
        ASSERT_TRUE(f.ToMainMenu());
        ASSERT_NE(f.menu().vibrationButton, nullptr);
        EXPECT_TRUE(f.menu().vibration()) << "on on a first run";
        EXPECT_EQ(f.canvas().Get<Image>("vibrationButtonImage")->picture, "VibrationOn");
        f.Open();
        f.Collect();
        f.lines.clear();
        f.Tap("vibrationButton");
        EXPECT_FALSE(f.menu().vibration());
        EXPECT_EQ(f.Sounds("ToggleOff"), 1);
        EXPECT_EQ(f.canvas().Get<Image>("vibrationButtonImage")->picture, "VibrationOff");
        EXPECT_NE(FileText(dir.File(HintsAndComfort::kFileName)).find("vibration = off"),
                  std::string::npos)
            << "saved with the press";
        // Raises the creature's crash event directly, which spares playing a round to its end.
        f.controllers->player->creature->crashEvent.Raise();
        EXPECT_EQ(f.Count("\"vibrate\""), 0) << "no buzz once it is off";
    }
    SettingsFrom again(dir, true, true);
    ASSERT_TRUE(again.ToMainMenu());
    EXPECT_FALSE(again.menu().vibration()) << "the choice outlives the run";
    EXPECT_FALSE(again.controllers->effectsMaster->vibration);
    again.Open();
    again.Tap("vibrationButton");
    // Cleared after the tap, so that the one buzz counted below comes from the crash.
    again.Collect();
    again.lines.clear();
    again.controllers->player->creature->crashEvent.Raise();
    EXPECT_EQ(again.Count("\"vibrate\""), 1) << "back on, the death buzzes";
}

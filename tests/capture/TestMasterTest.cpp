// The capture mode: the screenshot key's file names, and the recording loop through the four
// looks, the wait for the round's end, the mascot's rise and the title card.

#include "game/capture/TestMaster.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "flow/GameFlowFixture.hpp"
#include "game/creatures/Enemy.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/round/RoundCycle.hpp"
#include "game/theme/ColorMaster.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Nothing separates the height from the seconds, so 1920 and 12.5 run together as 192012.5. Whole
// seconds are written without a decimal point: 3.0 after 1280 gives 12803.
TEST(ScreenShotFileName, JoinsWidthHeightAndSecondsAsTheyAre) {
    EXPECT_EQ(TestMaster::ScreenShotFileName(1080, 1920, 12.5f), "KEZ_1080_192012.5.png");
    EXPECT_EQ(TestMaster::ScreenShotFileName(720, 1280, 3.0f), "KEZ_720_12803.png");
    EXPECT_EQ(TestMaster::ScreenShotFileName(540, 960, 0.1f), "KEZ_540_9600.1.png");
    EXPECT_EQ(TestMaster::ScreenShotFileName(1080, 1920, 0), "KEZ_1080_19200.png");
}

TEST(ScreenShot, TheKeySavesTheFrameInTheConfiguredFolder) {
    Engine engine;
    engine.RegisterScene("Game", [](Scene&) {});
    Scene& scene = engine.LoadSceneNow(0);
    auto& capture = scene.CreateNode("TestMaster").AddComponent<TestMaster>();
    capture.screenshotFolder = (std::filesystem::path(testing::TempDir()) / "kez shots").string();
    engine.input().SetScreenSize({1080, 1920});
    const float step = 1.0f / 32;
    // 1/32 is exact in binary, so the steps add up without rounding: these 399 ticks and the one
    // that sees the key make 400 / 32 = 12.5 s, the very text expected in the name.
    for (int i = 0; i < 399; ++i)
        engine.Tick(step);
    EXPECT_TRUE(engine.TakeScreenshotRequests().empty());
    engine.input().KeyEvent(Key::K, true);
    engine.Tick(step); // 12.5 s since the scene was loaded
    auto shots = engine.TakeScreenshotRequests();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0],
              (std::filesystem::path(capture.screenshotFolder) / "KEZ_1080_192012.5.png").string());
    EXPECT_TRUE(std::filesystem::is_directory(capture.screenshotFolder));
    // No key-up is sent, so K is still held down in the next tick, and a held key must not ask for
    // a second picture.
    engine.input().BeginFrame();
    engine.Tick(step);
    EXPECT_TRUE(engine.TakeScreenshotRequests().empty()) << "one picture a press";
}

// The game flow brought to the main menu, with one hue for each of the five looks and half a
// second per look, which is 30 frames at the 60 a second the tests count in.
struct Recording : GameFlowFixture {
    TestMaster* capture = nullptr;
    Recording() : GameFlowFixture(true) {
        capture = engine.scene()->Find<TestMaster>();
        capture->switchInterval = 0.5f;
        capture->colours = {10, 50, 90, 130, 170};
        // The main menu is a still place to record from: no colour shift is running.
        RunUntil([&] { return round->status().gameState == GameState::MainMenu; });
        Frames(60);
    }
    // Index of the body being shown: -1 when none is active and -2 when two are, so an old look
    // left on beside the new one matches no expected index.
    int ShownLook() {
        int shown = -1;
        for (size_t i = 0; i < controllers->player->bodies.size(); ++i)
            if (controllers->player->bodies[i]->activeSelf()) shown = shown < 0 ? int(i) : -2;
        return shown;
    }
};

TEST(RecordLoop, ShowsLooksOneToFourEachWithItsHueThenTheTitleCard) {
    Recording r;
    ASSERT_NE(r.capture, nullptr) << "the game scene holds the capture mode";
    ColorMaster& colours = *r.controllers->colorMaster;
    r.capture->StartRecording();
    // The first look and its hue are set inside the call itself, before a frame has run.
    EXPECT_EQ(colours.panelHue, 10.0f);
    EXPECT_FALSE(r.controllers->playingMenu->node().activeSelf())
        << "the in-round display is hidden";
    EXPECT_EQ(r.ShownLook(), 0);
    for (int look = 1; look <= 4; ++look) {
        ASSERT_TRUE(r.RunUntil([&] { return r.ShownLook() == look; }, 40)) << look;
        EXPECT_EQ(r.controllers->player->currentBodyTransform,
                  r.controllers->player->bodies[size_t(look)]);
        EXPECT_EQ(colours.panelHue, r.capture->colours[size_t(look)]);
        for (Enemy* enemy : r.controllers->spawnMaster->enemies)
            EXPECT_EQ(enemy->currentBodyTransform, enemy->bodies[size_t(look)]);
    }
    // One count for each change of look; look 0, shown at the start, adds none.
    EXPECT_EQ(r.Count("captureLook"), 4);
    r.Frames(120);
    EXPECT_EQ(r.ShownLook(), 4) << "look 4 stays while the round is played";
    EXPECT_FALSE(r.capture->mrWobz->activeSelf());

    // The loop has been waiting for the round to end, and the death lets it go on to the title
    // card. Counted from here, the mascot appears between frames 100 and 106, playText by frame
    // 143 and GPText by frame 174 (2.9 s).
    r.SetCreature(Creature::CreatureStatus::Dead);
    r.Frames(100); // 1.67 s
    EXPECT_FALSE(r.capture->mrWobz->activeSelf());
    r.Frames(6); // 1.77 s: the mascot comes up from below
    ASSERT_TRUE(r.capture->mrWobz->activeSelf());
    EXPECT_LT(r.capture->mrWobz->position.y, -10.0f);
    EXPECT_FALSE(r.capture->playText->activeSelf());
    r.Frames(37);
    EXPECT_TRUE(r.capture->playText->activeSelf());
    EXPECT_FALSE(r.capture->GPText->activeSelf());
    r.Frames(31);
    EXPECT_TRUE(r.capture->GPText->activeSelf());
    r.Frames(300);
    Vec3 at = r.capture->mrWobz->position;
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, 1.25f, 1e-3f) << "the mascot settles where it rises to";
}

TEST(RecordLoop, TwoStartsRunTwoLoopsSideBySide) {
    Recording r;
    r.capture->StartRecording();
    r.Frames(15);
    r.capture->StartRecording();
    // The second loop started 0.25 s after the first, so its changes fall due at 0.75 s and 1.25
    // s; the latter is not yet counted here.
    r.Frames(60); // 1.25 s: two changes of the first loop, one of the second
    EXPECT_EQ(r.Count("captureLook"), 3);
    r.Frames(200);
    // Two loops of four changes each: a second start neither stops nor replaces the first.
    EXPECT_EQ(r.Count("captureLook"), 8);
}

// A round played out while recording: the hidden display is not asked to flash, and the score
// screen stays out of the picture so the title card can be seen.
TEST(RecordLoop, ARoundPlayedOutLeavesTheTitleCardInTheClear) {
    Recording r;
    RoundCycle(*r.round).status().recordMode = true;
    r.capture->StartRecording();
    ASSERT_TRUE(r.RunUntil([&] { return r.ShownLook() == 4; }, 400));
    // Capturing starts only here, so the check below covers what is logged from the start of the
    // round to the title card.
    LogCapture log;
    r.gm->StartingCall();
    r.engine.input().KeyEvent(Key::Left, true); // the developer mode steers by the arrows
    r.PlayRoundToEnded();
    ASSERT_EQ(r.round->status().gameState, GameState::Ended);
    // Four seconds, well past the 2.9 s within which GPText followed the death in the first
    // recording test.
    r.Frames(240);
    EXPECT_TRUE(r.capture->GPText->activeSelf());
    for (auto& line : log.lines())
        EXPECT_LT(line.level, LogLevel::Warning) << line.text;
    ScoreMenu& score = *r.controllers->scoreMenu;
    ASSERT_NE(score.scoreMenuRect, nullptr);
    EXPECT_TRUE(score.scoreMenuRect->node().GetComponent<Panel>()->hidden);
}

TEST(RecordLoop, WithoutFiveHuesItSaysSoAndShowsNothing) {
    Recording r;
    r.capture->colours = {10, 20};
    LogCapture log;
    r.capture->StartRecording();
    // Two seconds would hold four changes at this interval, yet look 0 stays.
    r.Frames(120);
    EXPECT_TRUE(log.Contains("capture mode needs"));
    EXPECT_EQ(r.ShownLook(), 0);
}
} // namespace

/*
 * Takes the game from screen to screen and checks when the UI master reports a screen, which
 * triggers a change fires and which controls answer meanwhile. Two states run side by side:
 * uiState tells how far the display has come and gameState how far the round has, and either may
 * be ahead of the other. Tests move the flow through the game's calls or through taps and keys,
 * except the last, which writes both states by hand.
 */
#include "MenuFixture.hpp"

#include "engine/scenedata/SceneData.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

using Triggers = std::vector<std::string>;

TEST(UIMaster, EachScreenReportsItselfOnceItIsUp) {
    MenuFixture f;
    ASSERT_TRUE(f.ToMainMenu());
    EXPECT_TRUE(f.Shown("mainMenuRect"));
    EXPECT_FALSE(f.Shown("playingMenuRect"));
    f.gm->StartingCall();
    f.Frame();
    EXPECT_EQ(f.controllers->uiMaster->uiState, UIState::Starting) << "the move has begun";
    ASSERT_TRUE(f.RunUntil([&] { return f.controllers->uiMaster->uiState == UIState::Playing; }));
    EXPECT_TRUE(f.Shown("playingMenuRect"));
    EXPECT_FALSE(f.Shown("mainMenuRect")) << "faded out by the time the display reports";
    // The display can be at Playing while the round is still Starting; the creature is made alive
    // so that the round gets there too.
    f.SetCreature(Creature::CreatureStatus::Alive);
    f.RunUntil([&] { return f.round->status().gameState == GameState::Playing; });
    f.Turn(1);
    f.Frame();
    f.SetCreature(Creature::CreatureStatus::Dead);
    ASSERT_TRUE(f.RunUntil([&] { return f.controllers->uiMaster->uiState == UIState::Ended; }));
    EXPECT_EQ(f.round->status().gameState, GameState::Ended);
    EXPECT_TRUE(f.Shown("scoreMenuRect"));
    EXPECT_FALSE(f.Shown("playingMenuRect"));
}

TEST(UIMaster, AReplayFiresResetThenReplayingAndAnExitResetThenMainMenu) {
    struct Case {
        bool replay;
        Triggers expected;
    };
    for (const Case& c : {Case{true, {"Reset", "Replaying"}}, Case{false, {"Reset", "MainMenu"}}}) {
        MenuFixture f;
        ASSERT_TRUE(f.ToScoreScreen());
        // Drops the triggers fired on the way to the score screen, so what is taken later belongs
        // to the replay or exit.
        f.TakeTriggers();
        if (c.replay)
            f.gm->ReplayingCall();
        else
            f.gm->ExitingCall();
        UIState reached = c.replay ? UIState::Playing : UIState::MainMenu;
        ASSERT_TRUE(f.RunUntil([&] { return f.controllers->uiMaster->uiState == reached; }));
        // Runs on past the change, so that a trigger fired late or twice would show in the list.
        f.Frames(30);
        EXPECT_EQ(f.TakeTriggers(), c.expected) << (c.replay ? "replay" : "exit");
    }
}

TEST(UIMaster, TheScoreScreensExitControlAlsoFiresExiting) {
    MenuFixture f;
    ASSERT_TRUE(f.ToScoreScreen());
    f.TakeTriggers();
    f.Press(Key::Escape); // the exit button's key
    EXPECT_EQ(f.round->status().gameState, GameState::Exiting);
    ASSERT_TRUE(f.ToMainMenu());
    // The button's way out fires Exiting ahead of Reset and MainMenu; ExitingCall in the test
    // above gives the last two alone.
    EXPECT_EQ(f.TakeTriggers(), (Triggers{"Exiting", "Reset", "MainMenu"}));
}

TEST(UIMaster, TheBlockerIsAPlainSwitchAndCoversEveryControl) {
    MenuFixture f;
    ASSERT_TRUE(f.ToMainMenu());
    // Raised twice and lowered once: the switch keeps no count, so one lowering opens the screen
    // however often it was raised.
    f.controllers->uiMaster->ToggleBlockerPanel(true);
    f.controllers->uiMaster->ToggleBlockerPanel(true);
    EXPECT_TRUE(f.Widget("blockerPanel").activeSelf());
    f.Tap("playButton");
    f.Press(Key::Return);
    EXPECT_EQ(f.round->status().gameState, GameState::MainMenu)
        << "neither the tap nor the key got through";
    f.controllers->uiMaster->ToggleBlockerPanel(false);
    EXPECT_FALSE(f.Widget("blockerPanel").activeSelf()) << "two raises and one lowering";
    f.Tap("playButton");
    EXPECT_EQ(f.round->status().gameState, GameState::Starting);
}

TEST(UIMaster, ThePanelsFitTheMapGeneratorsSafeZone) {
    // Has to outlive the fixture, which is given a pointer to it, so it is declared first.
    auto data = SceneData::LoadText(
        "[MapGenerator]\nwidthSafeZone = [0.2, 0.9]\nheightSafeZone = [0.1, 0.7]\n", "game.toml");
    ASSERT_TRUE(data);
    MenuFixture f;
    // A fresh scene with these scene values.
    f.options.sceneData = &*data;
    f.engine.LoadSceneNow(0);
    struct Case {
        RectTransform* rect;
        Vec2 min, max;
    };
    // Taken after the reload, so that they are the new scene's rects. The main and settings panels
    // begin at 0.3, as far from the bottom as 0.7 is from the top, while the playing and score
    // panels start at the zone's own 0.1.
    const Case cases[] = {
        {f.controllers->mainMenu->mainMenuCenterRect, {0.2f, 0.3f}, {0.9f, 0.7f}},
        {f.controllers->settingsMenu->settingsMenuCenterRect, {0.2f, 0.3f}, {0.9f, 0.7f}},
        {f.controllers->playingMenu->playingMenuCenterRect, {0.2f, 0.1f}, {0.9f, 0.7f}},
        {f.controllers->uiMaster->scoreMenuRect, {0.2f, 0.1f}, {0.9f, 0.7f}},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.rect->anchorMin.x, c.min.x, 1e-6f) << c.rect->node().name;
        EXPECT_NEAR(c.rect->anchorMin.y, c.min.y, 1e-6f) << c.rect->node().name;
        EXPECT_NEAR(c.rect->anchorMax.x, c.max.x, 1e-6f) << c.rect->node().name;
        EXPECT_NEAR(c.rect->anchorMax.y, c.max.y, 1e-6f) << c.rect->node().name;
    }
}

// Which controls answer as the screens change: replay and exit from the score screen's first
// drawn frame, the offer banner only once it is up, and the play and replay controls again as
// their screen leaves after a press (the press then only sounds).
TEST(UIMaster, EachControlAnswersFromItsScreensFirstDrawnFrame) {
    struct Case {
        UIState screen;
        GameState state;
        const char* up; // the panel screens that answer, by first letter: M S P E R X
    };
    // The pair decides, not one state alone: with the round Ended, the display at Ending gives RX
    // and at Ended gives ERX, so the banner waits until the screen has arrived.
    const Case cases[] = {
        {UIState::MainMenu, GameState::Setup, ""},
        {UIState::MainMenu, GameState::MainMenu, "MS"},
        {UIState::Starting, GameState::Starting, "S"}, // the menu leaving after play
        {UIState::Playing, GameState::Starting, ""},
        {UIState::Playing, GameState::Playing, "P"},
        {UIState::Ending, GameState::Ending, ""},     // the score screen not drawn yet
        {UIState::Ending, GameState::Ended, "RX"},    // sliding in
        {UIState::Ended, GameState::Ended, "ERX"},    // up
        {UIState::Ended, GameState::Replaying, "R"},  // leaving after AGAIN
        {UIState::Ending, GameState::Replaying, "R"}, // AGAIN taken while it slid in
        {UIState::Ended, GameState::Exiting, ""},
        {UIState::Exiting, GameState::Exiting, ""},
        {UIState::Replaying, GameState::Replaying, ""},
    };
    MenuFixture f;
    UIMaster& ui = *f.controllers->uiMaster;
    // The order here is the order of the letters in the result, so the expected strings must
    // follow it: ERX, not RXE.
    const std::pair<char, const char*> screens[] = {{'M', "MainMenu"},  {'S', "Starting"},
                                                    {'P', "Playing"},   {'E', "Ended"},
                                                    {'R', "Replaying"}, {'X', "Exiting"}};
    for (const Case& c : cases) {
        // No frame runs between the rows, so the flow can't move the states that were just
        // written.
        ui.uiState = c.screen;
        RoundCycle(*f.round).status().gameState = c.state;
        std::string up;
        for (auto [letter, name] : screens)
            if (ui.ScreenUp(name)) up += letter;
        EXPECT_EQ(up, c.up) << UIStateName(c.screen) << " / " << GameStateName(c.state);
    }
}

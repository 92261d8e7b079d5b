/*
 * Runs the whole game scene headless and follows its round cycle by the events it writes to the
 * trace. A flow test makes a fresh GameFlowFixture, steps frames until the cycle reaches a state,
 * then gives it the one input it waits for: a GameMaster call, a live or dead creature, or a turn.
 * TakeEvents hands over the events and empties the list, so each comparison covers just the
 * stretch since the previous one. Count searches all trace lines since the fixture was made, so
 * its results only grow. The developer key test uses the same fixture with test mode off and on.
 */
#include "GameFlowFixture.hpp"

#include "engine/Log.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Events = std::vector<std::string>;
using Status = Creature::CreatureStatus;

TEST(GameStateFlow, FirstPassGoesThroughTheMainMenuAndARound) {
    GameFlowFixture f;
    // The scene's start runs the first step at once: Reset is raised in the first frame.
    f.Frame();
    EXPECT_EQ(f.TakeEvents(), (Events{"Reset"}));
    ASSERT_TRUE(f.RunUntil([&] { return f.round->status().gameState == GameState::MainMenu; }));
    EXPECT_EQ(f.TakeEvents(), (Events{"MainMenu"}));
    // The needle holds the key without a value, so a line that stops the music would be counted as
    // well as one that starts it.
    EXPECT_EQ(f.Count("\"music\""), 1) << "only the audio setup starts the music on the first pass";

    f.Frames(30);
    EXPECT_TRUE(f.TakeEvents().empty()) << "waits for the start control";
    f.gm->StartingCall();
    f.Frame();
    EXPECT_EQ(f.TakeEvents(), (Events{"Starting"}));

    // Ready needs both the in-round screen and a live creature.
    ASSERT_TRUE(f.RunUntil([&] { return f.controllers->uiMaster->uiState == UIState::Playing; }));
    f.Frames(5);
    EXPECT_TRUE(f.TakeEvents().empty());
    f.SetCreature(Status::Alive);
    f.Frame();
    EXPECT_EQ(f.TakeEvents(), (Events{"Ready"}));
    // The state becomes Playing together with the Ready event. The event called Playing comes
    // later, at the first turn.
    EXPECT_EQ(f.round->status().gameState, GameState::Playing);

    f.Frames(10);
    EXPECT_TRUE(f.TakeEvents().empty()) << "Playing waits for the first turn";
    // Either side will do: this turns right, while PlayRoundToEnded turns left.
    f.Turn(-1);
    f.Frame();
    EXPECT_EQ(f.TakeEvents(), (Events{"Playing"}));

    f.SetCreature(Status::Dead);
    f.Frame();
    EXPECT_EQ(f.TakeEvents(), (Events{"Ending"}));
    EXPECT_EQ(f.round->status().gameState, GameState::Ending);
    // Frames are 1/60 s long, so the wait in seconds times 60 is its length in frames: 1.5 s would
    // be 90. The state must still be Ending after 89 of them and change on the 90th. Rounding
    // keeps a product just under a whole number from losing a frame.
    const int wait = int(std::lround(f.gm->scoreScreenWait * 60));
    f.Frames(wait - 1);
    EXPECT_EQ(f.round->status().gameState, GameState::Ending);
    f.Frame(); // the score screen's wait
    EXPECT_EQ(f.round->status().gameState, GameState::Ended);
    EXPECT_EQ(f.TakeEvents(), (Events{"Ended"}));
}

TEST(GameStateFlow, ReplayGoesStraightToSpawningAndRestartsTheMusic) {
    GameFlowFixture f;
    f.RunUntil([&] { return f.round->status().gameState == GameState::MainMenu; });
    f.gm->StartingCall();
    f.PlayRoundToEnded();
    // Drops the first round's events, so that the list checked below begins with the replay.
    f.TakeEvents();
    // Count never forgets earlier lines, so the replay's restart is measured against this
    // baseline.
    int music = f.Count("\"music\":true");

    f.gm->ReplayingCall();
    // The first pass goes through the main menu and raises no Spawning, so one such line in the
    // whole trace is enough to show that the replay got there.
    ASSERT_TRUE(f.RunUntil([&] {
        return f.controllers->uiMaster->uiState == UIState::Playing &&
               f.Count("\"event\":\"Spawning\"") > 0;
    }));
    // Count in the condition above has already moved the new trace lines into events, and no frame
    // has run since, so the list can be read in place.
    EXPECT_EQ(f.events, (Events{"Reseting", "Reset", "Spawning"}));
    EXPECT_EQ(f.Count("\"music\":true"), music + 1);
    EXPECT_EQ(f.round->status().gameState, GameState::Replaying) << "stays Replaying until Ready";
    f.events.clear();
    f.SetCreature(Status::Alive);
    f.Frame();
    EXPECT_EQ(f.TakeEvents(), (Events{"Ready"}));
    EXPECT_EQ(f.round->status().gameState, GameState::Playing);
}

TEST(GameStateFlow, ExitReturnsThroughTheMainMenu) {
    GameFlowFixture f;
    f.RunUntil([&] { return f.round->status().gameState == GameState::MainMenu; });
    f.gm->StartingCall();
    f.PlayRoundToEnded();
    f.TakeEvents();
    f.gm->ExitingCall();
    // Both the cycle and the interface must have arrived at the main menu before the start control
    // is used again.
    ASSERT_TRUE(f.RunUntil([&] {
        return f.round->status().gameState == GameState::MainMenu &&
               f.controllers->uiMaster->uiState == UIState::MainMenu;
    }));
    f.gm->StartingCall();
    f.Frame();
    // Nothing was taken since the exit, so this is the whole way back: MainMenu stands where a
    // replay has Spawning.
    EXPECT_EQ(f.TakeEvents(), (Events{"Reseting", "Reset", "MainMenu", "Starting"}));
}

TEST(GameStateFlow, TransitionAdIsShownAndWaitedForOnlyWhenReadyAndDue) {
    struct Case {
        bool ready;
        int64_t roundCountdown;
        bool shown;
        int64_t roundCountdownAfterwards; // -1: freshly drawn
    };
    // An advertisement that is due but not ready is skipped and the countdown stays 0. One that is
    // ready with 2 rounds to go is skipped and the 2 stays. Only ready and 0 together show it.
    for (Case c : {Case{false, 0, false, 0}, Case{true, 2, false, 2}, Case{true, 0, true, -1}}) {
        GameFlowFixture f;
        f.ads.ready = c.ready;
        f.RunUntil([&] { return f.round->status().gameState == GameState::MainMenu; });
        f.gm->StartingCall();
        f.PlayRoundToEnded();
        f.controllers->dataMaster->data.adRoundCountdown = c.roundCountdown;
        // At 0 in every case, so that only readiness and the round countdown differ between them.
        f.controllers->dataMaster->data.adBitCountdown = 0;
        f.gm->ReplayingCall();
        // No frame has run since the call, so this drops the finished round's events and still
        // leaves Reseting to be seen below.
        f.TakeEvents();
        if (c.shown) {
            ASSERT_TRUE(f.RunUntil([&] { return !f.ads.shown.empty(); }));
            EXPECT_EQ(f.ads.shown.front(), "GameOverTransition");
            EXPECT_TRUE(f.controllers->adMaster->adPlaying);
            f.Frames(60);
            EXPECT_EQ(f.TakeEvents(), (Events{"Reseting"})) << "waits for the advertisement";
            // Clearing the flag is what releases the cycle; the fake service's Finish is not used
            // here.
            f.controllers->adMaster->adPlaying = false;
            f.Frame();
            EXPECT_EQ(f.TakeEvents(), (Events{"Reset"}));
            // The new countdown is random, so only the lower end of its range is checked. The
            // table's -1 is not compared with anything.
            EXPECT_GE(f.controllers->dataMaster->data.adRoundCountdown,
                      f.controllers->dataMaster->adRoundCountdown.x);
        } else {
            ASSERT_TRUE(f.RunUntil([&] { return f.Count("\"event\":\"Spawning\"") > 0; }));
            EXPECT_TRUE(f.ads.shown.empty());
            EXPECT_EQ(f.controllers->dataMaster->data.adRoundCountdown, c.roundCountdownAfterwards)
                << "a countdown is drawn only when the gate opens";
        }
    }
}

TEST(GameStateFlow, ProgressionStartsAtZeroEachRoundAndIsCapped) {
    GameFlowFixture f;
    // A round threshold for the sums below: 25 points give 25 / 50 = 0.5, and 525 points would
    // give 10.5 but are capped at 1.
    f.gm->gameProgressionThreshold = 50;
    f.RunUntil([&] { return f.round->status().gameState == GameState::MainMenu; });
    f.gm->StartingCall();
    f.RunUntil([&] { return f.controllers->uiMaster->uiState == UIState::Playing; });
    f.SetCreature(Status::Alive);
    f.RunUntil([&] { return f.round->status().gameState == GameState::Playing; });
    f.Frame();
    EXPECT_EQ(f.round->status().gameProgression, 0.0f);
    f.controllers->dataMaster->AddRoundScore(25);
    f.Frame();
    EXPECT_FLOAT_EQ(f.round->status().gameProgression, 0.5f);
    f.controllers->dataMaster->AddRoundScore(500);
    f.Frame();
    EXPECT_FLOAT_EQ(f.round->status().gameProgression, 1.0f);

    // Kept through the score screen, back to 0 on the next round's first playing frame.
    f.Turn(1);
    f.Frame();
    f.SetCreature(Status::Dead);
    f.RunUntil([&] { return f.round->status().gameState == GameState::Ended; });
    EXPECT_FLOAT_EQ(f.round->status().gameProgression, 1.0f);
    f.gm->ReplayingCall();
    f.RunUntil([&] {
        return f.controllers->uiMaster->uiState == UIState::Playing &&
               f.Count("\"event\":\"Spawning\"") > 0;
    });
    f.SetCreature(Status::Alive);
    f.RunUntil([&] { return f.round->status().gameState == GameState::Playing; });
    f.Frame();
    EXPECT_EQ(f.round->status().gameProgression, 0.0f);
}

TEST(GameStateFlow, CallsPlayTheButtonSoundEvenWhenRepeated) {
    GameFlowFixture f;
    f.RunUntil([&] { return f.round->status().gameState == GameState::MainMenu; });
    // No frame runs between or after the two calls, so the sounds and the Starting state come from
    // the calls themselves.
    f.gm->StartingCall();
    f.gm->StartingCall();
    EXPECT_EQ(f.Count("\"sound\":\"MainButton\",\"volume\":1,\"pitch\":1"), 2);
    EXPECT_EQ(f.round->status().gameState, GameState::Starting);
}

TEST(DeveloperKeys, OnlyInTestModeAndHeldKeysActEveryFrame) {
    for (bool testMode : {false, true}) {
        GameFlowFixture f(testMode);
        f.Frame();
        Input& in = f.engine.input();
        in.KeyEvent(Key::V, true);
        in.KeyEvent(Key::N, true);
        // Each key is pressed once, before the loop. Three frames must still add 3, which an
        // action on the press alone would not do.
        for (int i = 0; i < 3; ++i) {
            f.Frame();
            in.BeginFrame();
        }
        in.KeyEvent(Key::V, false);
        in.KeyEvent(Key::N, false);
        EXPECT_EQ(f.controllers->dataMaster->roundScore, testMode ? 3 : 0);
        EXPECT_EQ(f.controllers->dataMaster->data.totalBits, testMode ? 3 : 0);
    }
}

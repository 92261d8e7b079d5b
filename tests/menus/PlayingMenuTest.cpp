/*
 * Checks the screen shown during a round: pausing, the resume countdown, scores, steering by
 * touch, the multiplier badge and the flash at a round's end. Each test builds its own game,
 * brings it into a round, acts through taps, keys, engine events or direct changes to the game's
 * state, then reads back widgets, the time scale or the player. Time is counted in frames, 60 to
 * the second. A touch takes one frame and a tap or key press two, so input uses up countdown time
 * as well. Pausing sets the time scale to 0 while frames keep running.
 */
#include "MenuFixture.hpp"

#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/creatures/Player.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

using Pause = PlayingMenu::PauseState;

namespace {
// Starts no round by itself: a test calls ToPlaying, or ToMainMenu, before it relies on the menu's
// state.
struct InRound : MenuFixture {
    PlayingMenu& menu() { return *controllers->playingMenu; }
    std::string CountdownText() { return menu().countdownText->text; }
};
} // namespace

TEST(PlayingMenu, PauseIsRefusedOutsideAPlayingRound) {
    for (GameState state : {GameState::Starting, GameState::Ending, GameState::Ended}) {
        InRound f;
        ASSERT_TRUE(f.ToPlaying());
        // Writes the state directly instead of playing on to it, so the playing screen is still
        // there while the round says otherwise.
        RoundCycle(*f.round).status().gameState = state;
        LogCapture log;
        f.Tap("pauseButton"); // the control is still outside its screen's state
        f.menu().PauseToggle(); // and the call itself refuses
        EXPECT_TRUE(log.Contains(std::string("Can't Pause In State: ") + GameStateName(state)));
        EXPECT_EQ(f.engine.timeScale(), 1.0f);
        EXPECT_EQ(f.menu().pauseState, Pause::UnPaused);
        EXPECT_FALSE(f.Widget("pausedPanel").activeSelf());
    }
}

TEST(PlayingMenu, TheResumeCountdownTakesThreeRealSecondsWithGameTimeStillAndCannotRestart) {
    InRound f;
    ASSERT_TRUE(f.ToPlaying());
    f.Tap("pauseButton");
    EXPECT_EQ(f.menu().pauseState, Pause::Paused);
    EXPECT_EQ(f.engine.timeScale(), 0.0f);
    EXPECT_FALSE(f.Widget("pausePanel").activeSelf());
    EXPECT_TRUE(f.Shown("pausedImage"));

    const double gameTime = f.engine.time().time;
    LogCapture log;
    // Collect brings in what the pause tap produced and the clear then drops it, so the sounds
    // compared at the end begin with the resume tap.
    f.Collect();
    f.lines.clear();
    f.Tap("resumeButton");
    EXPECT_EQ(f.CountdownText(), "3");
    EXPECT_FALSE(f.Shown("pausedImage"));
    EXPECT_TRUE(f.Shown("countdownText"));
    // Neither a second tap where the control was nor its keys start another countdown.
    f.Touch(7, f.At("pausedPanel"), true);
    f.Touch(7, f.At("pausedPanel"), false);
    f.Press(Key::Escape);
    f.Press(Key::Return);
    // Counted from the end of the resume tap: two touches at one frame each and two key presses at
    // two frames each, 2 + 4 = 6.
    int frames = 6; // the taps and presses so far
    // The limit keeps a countdown that never finishes from hanging the test; the count would then
    // be 400 and fail the check below.
    while (f.engine.timeScale() == 0.0f && frames < 400) {
        f.Frame();
        ++frames;
        // Frames 90 and 150 lie in the middle of the second and third seconds, so these checks
        // don't depend on the exact frame where the number changes.
        if (frames == 90) { EXPECT_EQ(f.CountdownText(), "2"); }
        if (frames == 150) { EXPECT_EQ(f.CountdownText(), "1"); }
    }
    EXPECT_EQ(frames, 180) << "three real seconds (60 frames each) after the tap that started it";
    // Exact equality holds because the loop stops on the frame that restores the time scale,
    // before another frame can add game time.
    EXPECT_EQ(f.engine.time().time, gameTime) << "no game time passed while paused";
    EXPECT_EQ(f.engine.timeScale(), 1.0f);
    EXPECT_EQ(f.menu().pauseState, Pause::UnPaused);
    EXPECT_TRUE(f.Widget("pausePanel").activeSelf());
    EXPECT_FALSE(f.Widget("pausedPanel").activeSelf());

    // A second countdown running beside the first could end on the same frame and escape the frame
    // count, but it would log this line twice.
    int unpausing = 0;
    for (auto& l : log.lines())
        unpausing += l.text == "unpausing game";
    EXPECT_EQ(unpausing, 1);
    std::vector<std::string> sounds;
    f.Collect();
    // The searched key is 9 characters long, so the name starts at at + 9 and runs to the next
    // quote. Comparing the whole list in order also shows that the ignored touches and keys made
    // no sound.
    for (auto& l : f.lines)
        if (auto at = l.find("\"sound\":\""); at != std::string::npos)
            sounds.push_back(l.substr(at + 9, l.find('"', at + 9) - at - 9));
    EXPECT_EQ(sounds, (std::vector<std::string>{"ToggleOff", "MainButton", "ToggleOn"}));
}

TEST(PlayingMenu, LosingFocusPausesARoundAndHaltsACountdownButNeverResumes) {
    InRound f;
    ASSERT_TRUE(f.ToMainMenu());
    LogCapture log;
    f.engine.focusLost.Raise();
    EXPECT_EQ(f.menu().pauseState, Pause::UnPaused) << "nothing to pause in the menu";
    // PauseToggle logs its refusals, but losing focus with no round to pause must stay silent.
    EXPECT_TRUE(log.lines().empty());

    ASSERT_TRUE(f.ToPlaying());
    f.engine.focusLost.Raise();
    EXPECT_EQ(f.menu().pauseState, Pause::Paused);
    f.Tap("resumeButton");
    // Half a second in, so the next loss of focus arrives while the countdown is running.
    f.Frames(30);
    f.engine.focusLost.Raise();
    EXPECT_TRUE(f.Shown("pausedImage")) << "back to the paused picture";
    EXPECT_FALSE(f.Shown("countdownText"));
    // Five seconds, longer than a whole countdown, so one that had only been hidden would have
    // finished by now.
    f.Frames(300);
    EXPECT_EQ(f.engine.timeScale(), 0.0f) << "resuming is the player's tap";
    f.Tap("resumeButton");
    // The countdown's 180 frames and one to spare.
    f.Frames(181);
    EXPECT_EQ(f.engine.timeScale(), 1.0f);
}

TEST(PlayingMenu, TheScoreTextFollowsEveryAnnouncementAndBumps) {
    InRound f;
    ASSERT_TRUE(f.ToPlaying());
    Animator* pop = Animator::On(f.Widget("roundScoreText"));
    EXPECT_EQ(f.menu().roundScoreText->text, "0") << "the round's reset announcement";
    // Gives a bump from the reset announcement time to play out, so the Pop below must come from
    // the new score.
    f.Frames(30);
    EXPECT_EQ(pop->CurrentState(), "Idle");
    f.controllers->dataMaster->AddRoundScore(7);
    // No frame runs after the score is added, so the text and the animator must both change within
    // that call.
    EXPECT_EQ(f.menu().roundScoreText->text, "7");
    EXPECT_EQ(pop->CurrentState(), "Pop");
    f.controllers->dataMaster->AddTotalBits(12);
    EXPECT_EQ(f.menu().totalBitsText->text, "12");
}

TEST(PlayingMenu, ThePromptShowsUntilTheFirstMoveOrTheRoundsEnd) {
    for (bool moves : {true, false}) {
        InRound f;
        ASSERT_TRUE(f.ToPlaying());
        EXPECT_TRUE(f.Widget("promptButtonsParent").activeSelf());
        if (moves) {
            f.Touch(1, f.At("leftTurnButton"), true);
            f.Frames(2);
            EXPECT_FALSE(f.Widget("promptButtonsParent").activeSelf()) << "the first turn";
            f.Touch(1, f.At("leftTurnButton"), false);
        } else {
            // No frame runs before the check, so the prompt must be hidden while the event is
            // being raised.
            RoundCycle(*f.round).Raise(
                RoundEvent::Ending); // the round ends before the player has turned
            EXPECT_FALSE(f.Widget("promptButtonsParent").activeSelf());
        }
    }
}

TEST(PlayingMenu, TheSecondFingerTakesOverAndReleasingItGivesTheTurnBack) {
    InRound f;
    ASSERT_TRUE(f.ToPlaying());
    Player& player = *f.controllers->player;
    Vec2 left = f.At("leftTurnButton"), right = f.At("rightTurnButton");
    f.Touch(1, left, true);
    f.Touch(2, right, true);
    EXPECT_FALSE(player.leftButtonDown) << "the newest finger steers";
    EXPECT_TRUE(player.rightButtonDown);
    f.Touch(2, right, false);
    EXPECT_TRUE(player.leftButtonDown);
    EXPECT_FALSE(player.rightButtonDown);
    f.Touch(2, right, true);
    // Lifts the older finger while the newer one steers, so the turn must stay to the right.
    f.Touch(1, left, false);
    EXPECT_FALSE(player.leftButtonDown);
    EXPECT_TRUE(player.rightButtonDown);
    f.Frame(); // the player steers from the controls as they were at its update
    // A right turn is -1, the same sign as the rotation of -90 that heads right in the last test.
    EXPECT_EQ(player.targetDirection, -1);
    f.Touch(2, right, false);
    EXPECT_FALSE(player.rightButtonDown);
}

TEST(PlayingMenu, TheMultiplierBadgeShowsBesideTheScoreWhileAboveOne) {
    InRound f;
    ASSERT_TRUE(f.ToPlaying());
    ASSERT_NE(f.menu().multiplierBadge, nullptr);
    struct Step {
        int32_t multiplier;
        GameState state;
        bool shown;
        const char* text;
    };
    // The badge needs both a multiplier above one and a round in play: the fourth step keeps 4 and
    // changes only the state. The steps share one game, so showing, updating and hiding are all
    // covered.
    const Step steps[] = {{1, GameState::Playing, false, nullptr},
                          {3, GameState::Playing, true, "x3"},
                          {4, GameState::Playing, true, "x4"},
                          {4, GameState::Ending, false, nullptr},
                          {1, GameState::Playing, false, nullptr}};
    for (const Step& s : steps) {
        f.controllers->player->multiplier = s.multiplier;
        RoundCycle(*f.round).status().gameState = s.state;
        f.Frame();
        EXPECT_EQ(f.Shown("multiplierBadge"), s.shown) << s.multiplier;
        // Steps that hide the badge don't check its text, which may still hold the last value.
        if (s.text) { EXPECT_EQ(f.menu().multiplierText->text, s.text); }
    }
}

TEST(PlayingMenu, TheEndOfARoundFlashesBriefly) {
    InRound f;
    ASSERT_TRUE(f.ToPlaying());
    ASSERT_NE(f.menu().deathFlash, nullptr);
    EXPECT_FALSE(f.Shown("deathFlash"));
    f.Turn(1);
    f.Frame();
    f.SetCreature(Creature::CreatureStatus::Dead);
    int shownFrames = 0;
    // Starts at full opacity so the first frame shown passes. Equal values are allowed, but a
    // flash that starts again would raise the alpha and fail.
    float lastAlpha = 1;
    for (int i = 0; i < 60; ++i) {
        f.Frame();
        if (!f.Widget("deathFlash").activeSelf()) continue;
        ++shownFrames;
        float alpha = f.menu().deathFlash->color.a;
        EXPECT_LE(alpha, lastAlpha) << "fading";
        lastAlpha = alpha;
    }
    // Between 6 and 24 frames, which is 0.1 to 0.4 seconds.
    EXPECT_GT(shownFrames, 5);
    EXPECT_LT(shownFrames, 25) << "a flash, not a fade-out";
    EXPECT_FALSE(f.Widget("deathFlash").activeSelf());
}

TEST(PlayingMenu, ReducedMotionEndsARoundWithoutTheFlash) {
    InRound f;
    ASSERT_TRUE(f.ToPlaying());
    f.controllers->settingsMenu->EnableReducedMotion();
    f.Turn(1);
    f.Frame();
    f.SetCreature(Creature::CreatureStatus::Dead);
    for (int i = 0; i < 60; ++i) {
        f.Frame();
        // Checked on each frame, because a short flash could come and go before a single check at
        // the end.
        ASSERT_FALSE(f.Widget("deathFlash").activeSelf()) << "frame " << i;
    }
    // Without this the test would also pass if the round had never ended and no flash was due.
    EXPECT_NE(f.round->status().gameState, GameState::Playing) << "the round still ended";
}

TEST(PlayingMenu, ThePausedBadgeAndTheCountdownKeepAwayFromTheCreatureAndMarkItsHeading) {
    for (float y : {-2.0f, 2.0f}) {
        InRound f;
        ASSERT_TRUE(f.ToPlaying());
        Node& creature = f.controllers->player->node();
        creature.SetWorldPosition({0, y});
        creature.rotation = -90; // heading right
        f.Tap("pauseButton");
        RectTransform* paused = f.menu().pausedImage->GetComponent<RectTransform>();
        ASSERT_NE(paused, nullptr);
        // At y = -2 the badge must sit more than 100 above its anchor, and at y = 2 more than 100
        // below. Testing both sides also rules out a fixed place that suits only one of them.
        EXPECT_EQ(paused->position.y > 100, y < 0) << "the paused badge keeps away as well";
        EXPECT_EQ((paused->position.y < -100), (y > 0));
        f.Tap("resumeButton");
        RectTransform* countdown = f.menu().countdownText->node().GetComponent<RectTransform>();
        ASSERT_NE(countdown, nullptr);
        if (y < 0) { EXPECT_GT(countdown->position.y, 100) << "above a creature low down"; }
        else { EXPECT_LT(countdown->position.y, -100) << "below a creature high up"; }
        ASSERT_NE(f.menu().headingDot, nullptr);
        // With a heading straight to the right, the dot's offset lies all along x and its y stays
        // near 0.
        EXPECT_GT(f.menu().headingDot->position.x, 100) << "ahead of it, to the right";
        EXPECT_NEAR(f.menu().headingDot->position.y, 0, 1);
        // With the same anchor, the positions of the dot and the ring are measured from the same
        // point on the screen.
        EXPECT_EQ(f.menu().headingRing->anchorMin, f.menu().headingDot->anchorMin);
    }
}

/*
 * Drives the player creature through GameRig a frame at a time and checks its steering, travel,
 * score and feedback. Input goes in through Turn, the button methods, key events or a pad, and a
 * frame has to run before targetDirection, currentAngle and the node's rotation follow it. Effects
 * tied to an event, such as the camera shake, are read straight after Raise with no frame between.
 * The tests build their own rigs, so no score or steering carries over, but the trace capture is
 * shared and has to be started before vibrations can be read.
 */
#include "GameRig.hpp"

#include "engine/Node.hpp"
#include "engine/Trace.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/round/RoundCycle.hpp"
#include "platform/ControllerKeys.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using Status = Creature::CreatureStatus;

TEST(PlayerSteering, DeflectionRampsToFullInOneOverChangeSpeedAndBack) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    Player& p = game.player();
    game.creatures().playerChangeSpeed = 7.5f; // 1/7.5 s: 8 frames of exactly 0.125
    game.Turn(1);
    // Seven steps of 0.125 bring the angle to 0.875 and the eighth to exactly 1. Binary floats
    // hold these eighths without rounding, so the equality checks need no tolerance.
    game.Frames(7);
    EXPECT_LT(p.currentAngle, 1.0f);
    game.Frame();
    EXPECT_EQ(p.currentAngle, 1.0f);
    game.Turn(0);
    game.Frames(7);
    EXPECT_GT(p.currentAngle, 0.0f) << "keeps turning briefly after release";
    game.Frame();
    EXPECT_EQ(p.currentAngle, 0.0f);
    game.Turn(-1);
    game.Frames(8);
    EXPECT_EQ(p.currentAngle, -1.0f);
}

TEST(PlayerSteering, ATurnStopsWithinEightDegreesOfTheRelease) {
    // The shipped tuning, at the frame rates a phone runs at.
    for (float step : {1.0f / 120, 1.0f / 60, 1.0f / 30}) {
        GameRig game(true);
        game.step = step;
        ASSERT_TRUE(game.ToPlaying(-1));
        Player& p = game.player();
        // The release is timed from full right deflection, the longest way back to 0.
        game.RunUntil([&] { return p.currentAngle == -1.0f; }, 60);
        float released = p.node().rotation;
        game.Turn(0);
        game.RunUntil([&] { return p.currentAngle == 0.0f; }, 60);
        EXPECT_EQ(p.currentAngle, 0.0f);
        float after = std::abs(p.node().rotation - released);
        std::printf("turned %.1f degrees after the release at %.0f frames a second\n", after,
                    1 / step);
        EXPECT_LE(after, 8.0f) << "at " << 1 / step << " frames a second";
        EXPECT_GT(after, 0.0f) << "the release still eases out";
    }
}

TEST(PlayerSteering, LeftWinsAndReleasingOneOfTwoLeavesTheOther) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    Player& p = game.player();
    p.LeftButtonDown(true);
    p.RightButtonDown(true);
    game.Frame();
    EXPECT_EQ(p.targetDirection, 1);
    // The two held flags are kept apart, so lifting left uncovers the right one still down and the
    // direction goes from 1 to -1 without a new press.
    p.LeftButtonDown(false);
    game.Frame();
    EXPECT_EQ(p.targetDirection, -1);
    p.RightButtonDown(false);
    game.Frame();
    EXPECT_EQ(p.targetDirection, 0);
}

TEST(PlayerSteering, IdleFollowsTheControlsButStaysPutUntilPlayStarts) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    Vec2 start = game.playerPos();
    EXPECT_EQ(game.player().playerState, Player::PlayerState::Idle);
    game.Frames(30);
    EXPECT_EQ(game.playerPos(), start);
    game.Turn(1);
    game.Frame(); // the first turn raises Playing: the creature sets off
    EXPECT_EQ(game.player().playerState, Player::PlayerState::Moving);
    game.Frames(30);
    Vec2 moved = game.playerPos() - start;
    EXPECT_GT(moved.Length(), 0.5f);
    EXPECT_LT(moved.x, 0.0f) << "a left turn swings the nose left of straight up";
    EXPECT_GT(game.player().node().rotation, 0.0f) << "counter-clockwise";
}

TEST(PlayerSteering, SwimsAtBaseSpeedPlusTheEnergyBonusAlongItsUpAxis) {
    GameRig game;
    ASSERT_TRUE(game.ToPlaying());
    Player& p = game.player();
    game.Turn(0);
    game.Frames(30); // the deflection returns to 0: straight on
    Vec2 a = game.playerPos();
    float heading = p.node().rotation;
    // Sixty frames of 1/60 s make one second, so the distance travelled equals the speed. No
    // Energy was fed, which leaves playerBaseMoveSpeed as the whole of it.
    game.Frames(60);
    Vec2 d = game.playerPos() - a;
    EXPECT_NEAR(d.Length(), game.creatures().playerBaseMoveSpeed, 1e-3f);
    // Heading 0 is straight up, and 90 turns {0, 1} to {-1, 0}, which is left. The dot product of
    // two unit vectors is the cosine of the angle between them, so 1 within 1e-4 allows less than
    // one degree of drift.
    Vec2 up = Rotate({0, 1}, heading);
    EXPECT_NEAR(Dot(d.Normalized(), up), 1.0f, 1e-4f);
    // While being eaten it can no longer be steered.
    game.creature().creatureStatus = Status::Absorbed;
    Vec2 b = game.playerPos();
    game.Turn(1);
    game.Frames(10);
    EXPECT_EQ(game.playerPos(), b);
}

TEST(PlayerKeys, ArrowsOverrideTheControlsInTestModeAndJoinThemOtherwise) {
    for (bool testMode : {false, true}) {
        GameRig game(false, 1, [testMode](GameControllers& controllers) {
            RoundCycle(Round::Of(*controllers.scene)).status().pcTestMode = testMode;
        });
        ASSERT_TRUE(game.ToReady());
        Player& p = game.player();
        Input& in = game.engine.input();
        p.RightButtonDown(true);
        in.KeyEvent(Key::Left, true);
        game.Frame();
        // Both modes expect 1, for different reasons: outside test mode left wins over the held
        // right control, in test mode only the arrow counts. The direction can't tell them apart,
        // so the next check looks at rightButtonDown, which test mode has cleared.
        EXPECT_EQ(p.targetDirection, 1);
        EXPECT_EQ(p.rightButtonDown, !testMode) << "the arrows replace the controls in test mode";
        in.KeyEvent(Key::Left, false);
        in.KeyEvent(Key::A, true);
        // Lifting the right control leaves A as the single held input, so a direction of 1 can
        // come from nowhere else.
        p.RightButtonDown(false);
        game.Frame();
        EXPECT_EQ(p.targetDirection, testMode ? 0 : 1) << "A steers outside test mode only";
        in.KeyEvent(Key::A, false);
    }
}

TEST(PlayerScore, BitsPayTheMultiplierAndEnergyRaisesIt) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    Player& p = game.player();
    Creature& c = game.creature();
    DataMaster& data = *game.controllers->dataMaster;
    int64_t bitsBefore = data.data.totalBits;
    EXPECT_EQ(p.multiplier, 1);
    // Two Energy pickups, then a Bit.
    SpawnMaster& s = game.spawner();
    for (int i = 0; i < 2; ++i) {
        game.Feed(*s.energyCreatureGroup, game.playerPos());
        game.Frames(30);
    }
    EXPECT_EQ(p.multiplier, 3);
    EXPECT_FLOAT_EQ(c.energy, 2.0f);
    game.Feed(*s.bitCreatureGroup, game.playerPos());
    ASSERT_TRUE(game.RunUntil([&] { return p.bitsEarned == 1; }, 60));
    // The Bit scores 1 x 3, the multiplier after two Energy pickups (1 + 2), while totalBits grows
    // by the bare Bit.
    EXPECT_EQ(data.roundScore, 3);
    EXPECT_EQ(data.data.totalBits, bitsBefore + 1);
    // A new round starts over.
    p.Spawn();
    EXPECT_EQ(p.multiplier, 1);
    EXPECT_EQ(p.bitsEarned, 0);
    EXPECT_EQ(c.energy, 0.0f);
}

TEST(PlayerDeath, EveryDeathShakesTheCamera) {
    for (bool eaten : {false, true}) {
        // A fresh rig for each kind of death, since a shaker still running from the crash would
        // let the second check pass whatever eatenEvent did.
        GameRig game;
        ASSERT_TRUE(game.ToReady());
        CameraShaker* shaker = CameraShaker::Of(game.gm->scene());
        ASSERT_NE(shaker, nullptr);
        ASSERT_FALSE(shaker->shaking());
        Creature& c = game.creature();
        (eaten ? c.eatenEvent : c.crashEvent).Raise();
        EXPECT_TRUE(shaker->shaking()) << (eaten ? "eaten" : "crashed");
    }
}

namespace {
// The vibrations the frames since the last call asked for, as their trace lines.
std::vector<std::string> Vibrations() {
    std::vector<std::string> out;
    // CaptureTake hands over the lines and empties the capture, so lines of other kinds are
    // dropped here too and a second call sees only what came after.
    for (auto& line : Trace::CaptureTake())
        if (line.find("\"vibrate\"") != std::string::npos) out.push_back(line);
    return out;
}
int PopsShown(const EffectsMaster& e) {
    int n = 0;
    for (const ParticleSystem* p : e.eatPops)
        n += p->node().activeSelf();
    return n;
}
} // namespace

TEST(PlayerFeel, ABitePopsAtContactAndEnergyAndDeathVibrate) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    EffectsMaster& effects = *game.controllers->effectsMaster;
    ASSERT_FALSE(effects.eatPops.empty());
    Trace::CaptureStart();
    Creature& energy = game.Feed(*game.spawner().energyCreatureGroup, game.playerPos());
    game.Frame();
    EXPECT_EQ(energy.creatureStatus, Status::Absorbed) << "bitten this frame";
    EXPECT_EQ(PopsShown(effects), 1) << "the pop comes with the bite, not with the swallow";
    // Asking here also empties the capture, so the single buzz expected below must fall between
    // the bite and the raised multiplier.
    EXPECT_TRUE(Vibrations().empty()) << "the buzz comes when the Energy counts";
    ASSERT_TRUE(game.RunUntil([&] { return game.player().multiplier == 2; }, 60));
    auto buzz = Vibrations();
    ASSERT_EQ(buzz.size(), 1u);
    EXPECT_NE(buzz[0].find("\"seconds\":0.04"), std::string::npos) << buzz[0];

    game.controllers->dataMaster->data.sound = false; // vibration does not follow the sound setting
    game.creature().crashEvent.Raise();
    // No frame runs after the crash is raised: the vibration is traced inside Raise itself.
    buzz = Vibrations();
    ASSERT_EQ(buzz.size(), 1u);
    EXPECT_NE(buzz[0].find("\"seconds\":0.22"), std::string::npos) << buzz[0];
    Trace::CaptureStop();
}

// The pad goes through the keys the turn controls hold, exactly as the keyboard does.
TEST(PlayerKeys, AControllerSteersThroughTheSameKeys) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    Player& p = game.player();
    ControllerKeys pad(game.engine.input());
    struct Step {
        std::function<void()> act;
        int direction;
    };
    // The steps share one input and one pad, so their order matters: a hold is followed by its
    // release, or the next direction would mix with it. The stick at 0.8 acts as a right key and
    // at 0.1 counts as let go; ReleaseAll has the D-pad hold to lift.
    const Step steps[] = {
        {[&] { game.engine.input().KeyEvent(Key::Left, true); }, 1},
        {[&] { game.engine.input().KeyEvent(Key::Left, false); }, 0},
        {[&] { pad.ButtonEvent(ControllerKeys::Button::LeftShoulder, true); }, 1},
        {[&] { pad.ButtonEvent(ControllerKeys::Button::LeftShoulder, false); }, 0},
        {[&] { pad.StickX(0.8f); }, -1},
        {[&] { pad.StickX(0.1f); }, 0},
        {[&] { pad.ButtonEvent(ControllerKeys::Button::DpadLeft, true); }, 1},
        {[&] { pad.ReleaseAll(); }, 0},
    };
    for (const Step& s : steps) {
        game.engine.input().BeginFrame(); // as the runner does before its events
        s.act();
        game.Frame(); // the turn control lets go of a lifted key after the player has read it
        // A lifted key stops steering in the second frame, so the direction is read only after
        // both. Clearing the edges again keeps that frame from seeing the same press or lift as
        // new.
        game.engine.input().BeginFrame();
        game.Frame();
        EXPECT_EQ(p.targetDirection, s.direction) << p.leftButtonDown << p.rightButtonDown;
    }
}

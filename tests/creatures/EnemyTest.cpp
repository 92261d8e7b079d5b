/*
 * Tests Enemy inside the whole game scene: how it faces, turns, swims, draws its speeds, eats and
 * gets its look. EnemyRig plays up to Ready, and each test then brings enemies in through the
 * spawner's own group, adjusts their fields and runs frames. The player waits at the origin until
 * a turn is pressed, which only the last test does, so the expected directions can be worked out
 * by hand. Each enemy keeps its vector to the player in toTarget and the rotation that faces the
 * player in deg.
 */
#include "GameRig.hpp"

#include "engine/Node.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/creatures/Enemy.hpp"
#include "game/data/DataMaster.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Status = Creature::CreatureStatus;

namespace {
// The game at Ready, the spawner idle, with an enemy brought in at pos and alive.
struct EnemyRig : GameRig {
    // A gtest ASSERT cannot be used in a constructor, so the result is kept for each test to
    // assert before it touches the scene.
    EnemyRig() { ready = ToReady(); }
    bool ready = false;
    // BringAlive sets the game progression to 1 and runs frames until the enemy is alive, so it
    // may have turned or moved from pos by then. Tests that need an exact place, heading or speed
    // set it afterwards.
    Enemy& Bring(Vec2 pos) {
        return *BringAlive(*spawner().enemyCreatureGroup, pos).node().GetComponent<Enemy>();
    }
};
} // namespace

TEST(EnemyFacing, ItsFrontPointsAtThePlayerFromEverySide) {
    EnemyRig game;
    ASSERT_TRUE(game.ready);
    Enemy& e = game.Bring({-2, 0});
    // The player is at the origin; the enemy left, right, above, below and across from it.
    for (Vec2 at : {Vec2{-2, 0}, Vec2{2, 0}, Vec2{0, 2}, Vec2{0, -2}, Vec2{1.5f, -1.5f}}) {
        // No frame runs in this loop, so the enemy stays exactly where it is put. From (-2, 0),
        // toTarget must be (2, 0) with its full length, while the front is compared with the unit
        // vector (1, 0).
        e.node().SetWorldPosition(at);
        e.FaceTarget();
        const Vec2 toPlayer = (Vec2{} - at).Normalized();
        EXPECT_NEAR(e.toTarget.x, -at.x, 1e-5f) << at.x << ", " << at.y;
        EXPECT_NEAR(e.toTarget.y, -at.y, 1e-5f) << at.x << ", " << at.y;
        // Rotated by deg, its front (-Y) points at the player.
        const Vec2 front = Rotate({0, -1}, e.deg);
        EXPECT_NEAR(front.x, toPlayer.x, 1e-4f) << at.x << ", " << at.y;
        EXPECT_NEAR(front.y, toPlayer.y, 1e-4f) << at.x << ", " << at.y;
    }
}

TEST(EnemySpeeds, DrawnAtActivationFromTheRangesPlusProgression) {
    for (float progression : {0.0f, 1.0f}) {
        EnemyRig game;
        ASSERT_TRUE(game.ready);
        CreatureMaster& cm = game.creatures();
        CreatureGroup& g = *game.spawner().enemyCreatureGroup;
        for (int i = 0; i < 3; ++i) {
            // Progression has to be set before Spawn, because the speeds are drawn on activation.
            // The creature is also picked before Spawn, while it is still at the front of the
            // despawned list.
            RoundCycle(*game.round).status().gameProgression = progression;
            Creature* c = g.despawned.front();
            g.Spawn({-2, float(i) * 2 - 2});
            Enemy& e = *c->node().GetComponent<Enemy>();
            // Taking off the progression's share leaves the random draw, which must lie in the
            // base range. Turn speed has no such share and is compared directly.
            float base = e.moveSpeed - cm.enemyIncreaseMoveSpeed * progression;
            EXPECT_GE(base, cm.enemyBaseMoveSpeedRange.x);
            EXPECT_LE(base, cm.enemyBaseMoveSpeedRange.y);
            EXPECT_GE(e.turnSpeed, cm.enemyBaseTurnSpeedRange.x);
            EXPECT_LE(e.turnSpeed, cm.enemyBaseTurnSpeedRange.y);
            EXPECT_FLOAT_EQ(e.node().rotation, e.deg) << "comes in facing the player";
        }
    }
}

TEST(EnemyChase, TurnsAtItsRateWhileSwimmingAnArc) {
    EnemyRig game;
    ASSERT_TRUE(game.ready);
    Enemy& e = game.Bring({0, -1.5f}); // below the player
    e.node().rotation = e.deg + 180;   // facing away
    e.turnSpeed = 60;
    e.moveSpeed = 0.6f; // a tight arc, clear of the rock
    // 60 degrees a second at 60 frames a second is 1 degree a frame. The enemy starts half a turn
    // away from its target, so it is still turning through all 60 frames.
    const float perFrame = 60 * game.step;
    for (int i = 0; i < 60; ++i) {
        float before = e.node().rotation;
        Vec2 at = e.node().WorldPosition();
        game.Frame();
        float turned = DeltaAngle(before, e.node().rotation);
        // The sign is left open: from exactly opposite, either way round is equally short.
        ASSERT_NEAR(std::fabs(turned), perFrame, 1e-3f) << "frame " << i;
        // Forward is the front (-Y) after the turn.
        Vec2 front = Rotate({0, -1}, e.node().rotation);
        Vec2 moved = e.node().WorldPosition() - at;
        ASSERT_NEAR(Dot(moved, front), e.moveSpeed * game.step, 1e-4f);
    }
    // Standing still, it comes round to face the player and stops there.
    e.moveSpeed = 0;
    // With the enemy standing still, deg no longer changes, and 150 frames allow up to 150 degrees
    // of turning, enough for what is left of the half turn.
    game.Frames(150);
    EXPECT_NEAR(DeltaAngle(e.node().rotation, e.deg), 0.0f, 1e-3f);
    Vec2 front = Rotate({0, -1}, e.node().rotation);
    EXPECT_NEAR(Dot(front, (game.playerPos() - e.node().WorldPosition()).Normalized()), 1.0f,
                1e-4f);
}

TEST(EnemyChase, StandsStillUnlessAlive) {
    EnemyRig game;
    ASSERT_TRUE(game.ready);
    Enemy& e = game.Bring({0, -3});
    e.creature->creatureStatus = Status::Despawning;
    Vec2 at = e.node().WorldPosition();
    game.Frames(20);
    EXPECT_EQ(e.node().WorldPosition(), at);
}

TEST(EnemyEating, BitsAndEnemiesGrowItEnergySpeedsItUp) {
    EnemyRig game;
    ASSERT_TRUE(game.ready);
    CreatureMaster& cm = game.creatures();
    cm.bitGrowthBoost = 1;
    cm.enemyGrowthBoost = 2;
    cm.growthCap = 4;
    // A meal then completes inside the contact, so the growth and energy can be read as soon as
    // the prey is Dead.
    cm.absorbTime = 0;
    Enemy& e = game.Bring({0, -3});
    e.moveSpeed = 0; // stays where the prey is put
    Creature& c = *e.creature;
    SpawnMaster& s = game.spawner();
    auto feed = [&](CreatureGroup& g) {
        Creature& prey = game.Feed(g, e.node().WorldPosition());
        game.RunUntil([&] { return prey.creatureStatus == Status::Dead; }, 60);
    };
    feed(*s.energyCreatureGroup);
    EXPECT_FLOAT_EQ(c.energy, 1.0f);
    EXPECT_EQ(c.growth, 0);
    feed(*s.bitCreatureGroup);
    EXPECT_EQ(c.growth, 1);
    // Growth 1 against 0 settles who eats whom, and the boost of 2 gives 3. The next bit makes 4
    // and the last one is cut off by the cap.
    feed(*s.enemyCreatureGroup); // a newcomer of growth 0: the grown one eats it
    EXPECT_EQ(c.growth, 3);
    feed(*s.bitCreatureGroup);
    feed(*s.bitCreatureGroup);
    EXPECT_EQ(c.growth, 4) << "limited by the cap";
}

TEST(EnemyEating, EatsThePlayerAndGainsNothing) {
    EnemyRig game;
    ASSERT_TRUE(game.ready);
    game.creatures().absorbTime = 0;
    Enemy& e = game.Bring({0, -1.5f});
    EXPECT_EQ(game.creature().creatureStatus, Status::Alive);
    ASSERT_TRUE(game.RunUntil([&] { return game.creature().creatureStatus == Status::Dead; }, 180));
    EXPECT_EQ(e.creature->growth, 0);
    // It keeps heading for where the player was.
    Vec2 where = game.playerPos();
    for (int i = 0; i < 30; ++i) {
        // The position is read before the frame because toTarget is worked out from where the
        // enemy stood before it moved.
        Vec2 at = e.node().WorldPosition();
        game.Frame();
        EXPECT_NEAR(e.toTarget.x, (where - at).x, 1e-4f);
        EXPECT_NEAR(e.toTarget.y, (where - at).y, 1e-4f);
    }
}

TEST(EnemyLooks, EveryEnemyWearsTheChosenCharacterWhenPlayStarts) {
    EnemyRig game;
    ASSERT_TRUE(game.ready);
    game.controllers->dataMaster->data.currentCharacter = 3; // the record holds the choice
    // The choice must be in the record before this turn, since the first turn starts play and that
    // is when the enemies take their look.
    game.Turn(1);
    game.Frame();
    ASSERT_FALSE(game.spawner().enemies.empty());
    for (Enemy* e : game.spawner().enemies) {
        EXPECT_EQ(e->currentBodyTransform, e->bodies[3]);
        for (size_t i = 0; i < e->bodies.size(); ++i)
            EXPECT_EQ(e->bodies[i]->activeSelf(), i == 3);
        ASSERT_FALSE(e->creature->sprites.empty()) << "an inactive enemy still collects its look";
        EXPECT_EQ(e->creature->sprites.front()->node().parent(), e->bodies[3]);
    }
}

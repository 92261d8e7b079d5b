/*
 * Checks when the spawner brings creatures in, where it puts them, and what its overlap queries
 * find. The spawner tests change limits, spacing or groups on a built scene and only then make the
 * first turn through ToPlaying, because that turn starts the spawning. Results are read from
 * handlers on the pooled creatures' spawnEvent or from the lists of creatures in play.
 */
#include "GameRig.hpp"

#include "engine/Node.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <gtest/gtest.h>

using Status = Creature::CreatureStatus;

namespace {
// The player holds still so the distances to it are easy to check.
void StillPlayer(GameControllers& controllers) {
    // ToPlaying still succeeds at zero speed, since it looks at the Moving state and not at a
    // change of place.
    controllers.creatureMaster->playerBaseMoveSpeed = 0;
}

// Creatures pass between the two lists of their group as they come and go, so both are needed to
// reach every one.
std::vector<Creature*> AllPooled(SpawnMaster& s) {
    std::vector<Creature*> all;
    for (CreatureGroup* g : {s.enemyCreatureGroup, s.bitCreatureGroup, s.energyCreatureGroup}) {
        all.insert(all.end(), g->spawned.begin(), g->spawned.end());
        all.insert(all.end(), g->despawned.begin(), g->despawned.end());
    }
    return all;
}
} // namespace

TEST(Spawner, PlacesNewcomersAwayFromRockThePlayerAndEachOther) {
    GameRig game(false, 7, StillPlayer);
    SpawnMaster& s = game.spawner();
    s.spawnInterval = {0.02f, 0.05f};
    // The lower end of spawnRange is the limit at progression 0. Raising it to the upper end
    // allows the full number at once.
    for (CreatureGroup* g : {s.enemyCreatureGroup, s.bitCreatureGroup, s.energyCreatureGroup})
        g->spawnRange = {g->spawnRange.y, g->spawnRange.y}; // a crowd from the start
    int spawns = 0;
    for (Creature* c : AllPooled(s)) {
        // The loop variable is captured by value because the handler runs long after this loop has
        // moved on.
        c->spawnEvent += [&, c] {
            ++spawns;
            Vec2 at = c->node().WorldPosition();
            float spacer =
                c->parentGroup == s.enemyCreatureGroup ? s.playerSpacerEnemy : s.playerSpacerItem;
            EXPECT_GT(Distance(at, game.playerPos()), spacer);
            EXPECT_FALSE(game.controllers->meshGenerator->CircleTouchesCave(at, s.creatureSpacer));
            for (Creature* other : game.creatures().aliveCreatures) {
                // The newcomer may already be in the alive list, and its distance to itself is 0,
                // which would fail the check.
                if (other == c || !other->isActive()) continue;
                EXPECT_GT(Distance(at, other->node().WorldPosition()), s.creatureSpacer);
            }
        };
    }
    ASSERT_TRUE(game.ToPlaying());
    game.Frames(150); // before the first enemy can reach the player
    // The placement checks sit inside the handlers and would pass unnoticed if nothing spawned, so
    // a minimum count is required.
    EXPECT_GT(spawns, 8);
}

TEST(Spawner, SpawnsNothingWhileEveryKindIsAtItsLimit) {
    GameRig game(false, 3, StillPlayer);
    SpawnMaster& s = game.spawner();
    for (CreatureGroup* g : {s.enemyCreatureGroup, s.bitCreatureGroup, s.energyCreatureGroup})
        g->spawnRange = {0, g->spawnRange.y}; // none allowed at progression 0
    ASSERT_TRUE(game.ToPlaying());
    game.Frames(300);
    EXPECT_TRUE(game.creatures().aliveCreatures.empty());
}

TEST(Spawner, GivesUpAKindWhosePositionsAreAllTaken) {
    GameRig game(false, 3, StillPlayer);
    SpawnMaster& s = game.spawner();
    s.playerSpacerEnemy = 100; // no enemy can come
    s.creatureGroups = {s.enemyCreatureGroup, s.bitCreatureGroup};
    // The names are replaced together with the groups and in the same order, to keep the two lists
    // in step.
    s.creatureGroupNames = {"Enemy", "Bit"};
    ASSERT_TRUE(game.ToPlaying());
    game.Frames(300);
    EXPECT_TRUE(s.enemyCreatureGroup->spawned.empty());
    EXPECT_FALSE(s.bitCreatureGroup->spawned.empty()) << "the other kind still comes";
}

TEST(Spawner, StopsWhenTheRoundLeavesPlaying) {
    GameRig game(false, 5, StillPlayer);
    ASSERT_TRUE(game.ToPlaying());
    game.Frames(60);
    game.creature().Death(true);
    game.Frames(2); // Ending
    ASSERT_NE(game.gm->status.gameState, GameState::Playing);
    int spawned = 0;
    // The handlers are added only after the round has left Playing, so earlier arrivals are not
    // counted.
    for (Creature* c : AllPooled(game.spawner()))
        c->spawnEvent += [&] { ++spawned; };
    game.Frames(300);
    EXPECT_EQ(spawned, 0);
    EXPECT_TRUE(game.creatures().aliveCreatures.empty()) << "the clearing took the rest";
}

TEST(Spawner, OverlapTestsSeeOnlyTheirLayersAndActiveCreatures) {
    GameRig game(false, 5, StillPlayer);
    ASSERT_TRUE(game.ToReady());
    SpawnMaster& s = game.spawner();
    Creature& bit = game.BringAlive(*s.bitCreatureGroup, {1, 2});
    Creature& enemy = game.BringAlive(*s.enemyCreatureGroup, {-0.6f, -1.8f}); // in open cave
    game.Frame(); // the queries see the colliders where the last step put them
    Vec2 player = game.playerPos();
    EXPECT_FALSE(s.NotTouchingPlayer(player + Vec2{0.3f, 0}, 0.2f));
    EXPECT_TRUE(s.NotTouchingPrey(player + Vec2{0.3f, 0}, 0.2f)) << "the player is not prey";
    // The circle's edge reaches (1, 2), where the bit was brought in: 1.2 - 0.2 = 1. The enemy
    // query on the same circle finds nothing, so the layer decides and not the place.
    EXPECT_FALSE(s.NotTouchingPrey({1.2f, 2}, 0.2f));
    EXPECT_TRUE(s.NotTouchingEnemy({1.2f, 2}, 0.2f));
    EXPECT_FALSE(s.NotTouchingEnemy(enemy.node().WorldPosition(), 0.1f));
    EXPECT_TRUE(s.NotTouchingPlayer(enemy.node().WorldPosition(), 0.1f));
    // Back in its pool, a creature is never found.
    bit.Death(true);
    // No frame runs after Death, so the query must leave the creature out at once.
    EXPECT_TRUE(s.NotTouchingPrey({1.2f, 2}, 0.2f));
    // A dead player neither.
    game.creature().Death(true);
    EXPECT_TRUE(s.NotTouchingPlayer(player, 0.5f));
}

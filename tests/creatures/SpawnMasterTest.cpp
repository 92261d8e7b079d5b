/*
 * Checks when enemies and items may spawn and how far from the rock, the player and one another
 * they land, with the player held still throughout. Some tests subscribe to spawnEvent on the
 * pooled creatures and then run frames, so positions are checked at the moment of the spawn,
 * before anything moves. Others place creatures or turn the player themselves and ask the
 * spawner's own queries directly. The cone ahead of the player is worked out again here, so the
 * spawner's answers are compared with a separate calculation.
 */
#include "GameRig.hpp"

#include "engine/Node.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/CreatureKinds.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Status = Creature::CreatureStatus;

namespace {
// The player holds still so the distances to it are easy to check.
void StillPlayer(GameControllers& controllers) {
    controllers.creatureMaster->playerBaseMoveSpeed = 0;
}

// Every kind's pool, whatever kinds the table has.
std::vector<CreatureGroup*> Pools(const SpawnMaster& s) {
    std::vector<CreatureGroup*> pools;
    for (const CreatureKind& kind : CreatureKinds())
        if (CreatureGroup* g = s.Pool(kind.type)) pools.push_back(g);
    return pools;
}

// Takes both lists of a pool, since a creature moves between them as it spawns and dies and a
// handler must reach it wherever it is now. The result is a copy, so later moves don't disturb a
// loop over it.
std::vector<Creature*> AllPooled(SpawnMaster& s) {
    std::vector<Creature*> all;
    for (CreatureGroup* g : Pools(s)) {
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
    for (CreatureGroup* g : Pools(s))
        g->spawnRange = {g->spawnRange.y, g->spawnRange.y}; // a crowd from the start
    int spawns = 0;
    for (Creature* c : AllPooled(s)) {
        c->spawnEvent += [&, c] {
            ++spawns;
            Vec2 at = c->node().WorldPosition();
            float spacer =
                c->parentGroup == s.enemyCreatureGroup ? s.playerSpacerEnemy : s.playerSpacerItem;
            EXPECT_GT(Distance(at, game.playerPos()), spacer);
            EXPECT_FALSE(game.controllers->meshGenerator->CircleTouchesCave(at, s.creatureSpacer));
            for (Creature* other : game.creatures().aliveCreatures()) {
                // The newcomer is at distance 0 from itself, and inactive creatures hold no place,
                // so both are passed over.
                if (other == c || !other->isActive()) continue;
                EXPECT_GT(Distance(at, other->node().WorldPosition()), s.creatureSpacer);
            }
        };
    }
    ASSERT_TRUE(game.ToPlaying());
    game.Frames(150); // before the first enemy can reach the player
    // The distance checks run only inside the handler, so without this count a round with no
    // spawns would pass with nothing checked.
    EXPECT_GT(spawns, 8);
}

TEST(Spawner, SpawnsNothingWhileEveryKindIsAtItsLimit) {
    GameRig game(false, 3, StillPlayer);
    SpawnMaster& s = game.spawner();
    for (CreatureGroup* g : Pools(s))
        g->spawnRange = {0, g->spawnRange.y}; // none allowed at progression 0
    ASSERT_TRUE(game.ToPlaying());
    game.Frames(300);
    EXPECT_TRUE(game.creatures().aliveCreatures().empty());
}

TEST(Spawner, GivesUpAKindWhosePositionsAreAllTaken) {
    GameRig game(false, 3, StillPlayer);
    SpawnMaster& s = game.spawner();
    s.playerSpacerEnemy = 100; // no enemy can come
    // With just two kinds left, a spawner that kept retrying the blocked one would leave the bits
    // out, which the last check would show.
    s.creatureGroups = {s.enemyCreatureGroup, s.bitCreatureGroup};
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
    ASSERT_NE(game.round->status().gameState, GameState::Playing);
    // Counting starts only after the round has left Playing, so spawns from the first 60 frames
    // don't enter it.
    int spawned = 0;
    for (Creature* c : AllPooled(game.spawner()))
        c->spawnEvent += [&] { ++spawned; };
    game.Frames(300);
    EXPECT_EQ(spawned, 0);
    EXPECT_TRUE(game.creatures().aliveCreatures().empty()) << "the clearing took the rest";
}

TEST(Spawner, OverlapTestsSeeOnlyTheirLayersAndActiveCreatures) {
    GameRig game(false, 5, StillPlayer);
    ASSERT_TRUE(game.ToReady());
    SpawnMaster& s = game.spawner();
    Creature& bit = game.BringAlive(*s.bitCreatureGroup, {1, 2});
    Creature& enemy = game.BringAlive(*s.enemyCreatureGroup, {-0.6f, -1.8f}); // in open cave
    game.Frame(); // the queries see the colliders where the last step put them
    Vec2 player = game.playerPos();
    // The circle ends 0.3 - 0.2 = 0.1 short of the player's centre, so it is the player's own
    // collider that has to meet it.
    EXPECT_FALSE(s.NotTouchingPlayer(player + Vec2{0.3f, 0}, 0.2f));
    EXPECT_TRUE(s.NotTouchingPrey(player + Vec2{0.3f, 0}, 0.2f)) << "the player is not prey";
    // The bit sits near {1, 2}, about 0.2 from this circle's centre. The same circle is then asked
    // about enemies, so the differing answers come from the layer alone.
    EXPECT_FALSE(s.NotTouchingPrey({1.2f, 2}, 0.2f));
    EXPECT_TRUE(s.NotTouchingEnemy({1.2f, 2}, 0.2f));
    EXPECT_FALSE(s.NotTouchingEnemy(enemy.node().WorldPosition(), 0.1f));
    EXPECT_TRUE(s.NotTouchingPlayer(enemy.node().WorldPosition(), 0.1f));
    // Back in its pool, a creature is never found.
    bit.Death(true);
    // No frame runs after the death, so the bit must drop out of the queries at once, without
    // waiting for the next step.
    EXPECT_TRUE(s.NotTouchingPrey({1.2f, 2}, 0.2f));
    // A dead player neither.
    game.creature().Death(true);
    EXPECT_TRUE(s.NotTouchingPlayer(player, 0.5f));
}

namespace {
// The phone screens the cave is sized for, narrowest last.
const Vec2 kPhones[] = {{540, 960}, {1080, 2400}};

// Whether an enemy at `at` is inside the cone the player swims into, within its reach.
bool AheadOfPlayer(const SpawnMaster& s, Node& player, Vec2 at) {
    Vec2 to = at - player.position.xy();
    float distance = to.Length();
    // The zero check also guards the division below: at the player's own position there is no
    // direction to compare.
    if (distance > s.enemyAheadReach || distance <= 0) return false;
    float cosine = Dot(to, Rotate({0, 1}, player.rotation)) / distance;
    // The cosine falls as the angle grows, so a larger one means nearer the heading. With an angle
    // of 60 the limit is 0.5, and a spot 45 degrees off, at 0.71, is inside. The angle counts to
    // either side, making the cone twice as wide.
    return cosine >= std::cos(s.enemyAheadAngle * kDeg2Rad);
}
} // namespace

TEST(Spawner, AnEnemyComesWhereverThePlayerIdles) {
    // The shipped tuning; the creature stays where it started (the middle, farthest from the
    // rock all round) and holds one turn, or none.
    for (Vec2 screen : kPhones)
        for (int turn : {1, -1, 0})
            for (uint64_t seed : {11, 12}) {
                GameRig game(true, seed, StillPlayer, screen);
                // Play starts with a turn, so the straight case borrows a left one and Turn(0)
                // lets it go at once.
                ASSERT_TRUE(game.ToPlaying(turn == 0 ? 1 : turn));
                game.Turn(turn);
                SpawnMaster& s = game.spawner();
                Creature* first = nullptr;
                for (Creature* c : AllPooled(s))
                    if (c->parentGroup == s.enemyCreatureGroup)
                        c->spawnEvent += [&, c] {
                            if (!first) first = c;
                            Vec2 at = c->node().WorldPosition();
                            EXPECT_GT(Distance(at, game.playerPos()), s.playerSpacerEnemyMin);
                            EXPECT_FALSE(AheadOfPlayer(s, game.player().node(), at));
                        };
                // A grace time of 2 would give (2 + 3) x 60 = 300 frames, three seconds beyond the
                // grace for the first enemy to come.
                int frames = int((s.enemyGraceTime + 3) * 60);
                EXPECT_TRUE(game.RunUntil([&] { return first != nullptr; }, frames))
                    << screen.x << "x" << screen.y << ", turn " << turn << ", seed " << seed
                    << ": no enemy came";
            }
}

TEST(Spawner, TheSpacingLeavesAShareOfTheOpenCaveAndNeverGoesUnderItsFloor) {
    for (Vec2 screen : kPhones) {
        GameRig game(true, 5, StillPlayer, screen);
        ASSERT_TRUE(game.ToPlaying());
        game.Turn(0);
        SpawnMaster& s = game.spawner();
        const auto& spots = s.OpenSpots();
        // With more than 50 spots, one spot weighs less than 1/50 = 0.02, the tolerance allowed on
        // the share below.
        ASSERT_GT(spots.size(), 50u);
        Node& player = game.player().node();
        const float radius = game.creatures().Radius(CreatureType::Player); // not grown
        for (Vec2 at : {Vec2{0, 0}, Vec2{0, -2.5f}, Vec2{0.5f, 2}})
            for (float heading : {0.0f, 90.0f, 200.0f}) {
                player.position = {at.x, at.y, 0};
                player.rotation = heading;
                float spacer = s.EnemySpacer();
                EXPECT_LE(spacer, s.playerSpacerEnemy);
                EXPECT_GE(spacer, s.playerSpacerEnemyMin);
                size_t beyond = 0;
                for (Vec2 spot : spots)
                    beyond +=
                        Distance(spot, at) - radius > spacer && !AheadOfPlayer(s, player, spot);
                double room = double(beyond) / double(spots.size());
                // Strictly between its limits the spacing is fitted to the share, so the room must
                // match it both ways. At the full spacing more room than the share may be left, so
                // only the lower bound holds. At the floor the share may be out of reach, and
                // nothing is asked of it.
                if (spacer < s.playerSpacerEnemy && spacer > s.playerSpacerEnemyMin) {
                    EXPECT_NEAR(room, s.enemyRoomShare, 0.02)
                        << "at " << at.x << "," << at.y << " heading " << heading;
                } else if (spacer == s.playerSpacerEnemy) {
                    EXPECT_GE(room, s.enemyRoomShare - 0.02);
                }
            }
        // In the middle of a phone's cave the full spacing would leave no room at all.
        player.position = {0, 0, 0};
        EXPECT_LT(s.EnemySpacer(), s.playerSpacerEnemy);
    }
}

TEST(Spawner, TheConeAheadTurnsAwayEnemiesTheSpacingWouldLetIn) {
    GameRig game(true, 9, StillPlayer, kPhones[0]);
    ASSERT_TRUE(game.ToPlaying());
    game.Turn(0);
    SpawnMaster& s = game.spawner();
    Node& player = game.player().node();
    int turnedAway = 0, accepted = 0;
    for (float heading : {0.0f, 90.0f, 180.0f, -135.0f}) {
        player.rotation = heading;
        for (int i = 0; i < 400; ++i) {
            bool valid = s.ValidSpawnPos(*s.enemyCreatureGroup);
            // ValidSpawnPos leaves the position it tried in spawnPos and the next call overwrites
            // it, so it is read straight away.
            Vec2 at = s.spawnPos;
            bool clear = s.NotTouchingCave(at, s.creatureSpacer) &&
                         s.NotTouchingPrey(at, s.creatureSpacer) &&
                         s.NotTouchingEnemy(at, s.creatureSpacer) &&
                         s.NotTouchingPlayer(at, s.EnemySpacer());
            // A position refused by another rule tells nothing about the cone. With those set
            // aside, being ahead of the player is what is left to decide valid.
            if (!clear) continue;
            if (AheadOfPlayer(s, player, at)) {
                EXPECT_FALSE(valid) << "heading " << heading << ": an enemy straight ahead";
                ++turnedAway;
            } else {
                EXPECT_TRUE(valid);
                ++accepted;
            }
        }
    }
    // The 4 x 400 tries are random, so both counts are required to show that each branch was
    // really reached.
    EXPECT_GT(turnedAway, 20) << "the cone has positions to turn away";
    EXPECT_GT(accepted, 20);
}

/*
 * Checks how creature groups pool their creatures and how the cave is emptied between rounds. A
 * group makes its whole pool in Setup; spawning moves a creature from the despawned list to the
 * spawned list and the creature master's alive list, and death moves it back. The group tests run
 * on a bare rig with one group at a time under test, while the clearing tests drive a full game
 * through Ending, Reseting and Reset. They expect the cave's creatures to return to their pools
 * and a listed player to be left alone.
 */
#include "CreatureRig.hpp"
#include "GameRig.hpp"

#include "engine/Node.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

namespace {
struct GroupRig : CreatureRig {
    // Templates are registered and the kind and range set before Setup, because Setup already
    // fills the pool from them. The upper end of the range is the pool's size: {1, 3} makes three
    // creatures.
    CreatureGroup& Group(CreatureGroup::CreatureName name, IntRange range) {
        RegisterCreatureTemplates(*cm);
        auto& g = t.scene->CreateNode("group").AddComponent<CreatureGroup>();
        g.creatureName = name;
        g.spawnRange = range;
        g.Setup({round->status(), *cm, em, nullptr, nullptr});
        return g;
    }
};
class CreatureGroupTest : public ::testing::Test, public GroupRig {};
} // namespace

TEST_F(CreatureGroupTest, FillsItsPoolOnceWithInactiveCreaturesOfItsKind) {
    CreatureGroup& g = Group(CreatureGroup::CreatureName::Energy, {1, 3});
    ASSERT_EQ(g.despawned.size(), 3u);
    EXPECT_TRUE(g.spawned.empty());
    EXPECT_TRUE(cm->aliveCreatures().empty());
    for (Creature* c : g.despawned) {
        EXPECT_EQ(c->creatureType, Creature::CreatureType::Energy);
        EXPECT_FALSE(c->node().activeSelf());
        EXPECT_EQ(c->parentGroup, &g);
        EXPECT_EQ(c->node().parent(), &g.node());
    }
    CreatureGroup& none = Group(CreatureGroup::CreatureName::Bit, {0, 0});
    EXPECT_TRUE(none.despawned.empty());
    // At full progression the limit is as high as it gets, so the refusal comes from the empty
    // range.
    RoundCycle(*round).status().gameProgression = 1;
    EXPECT_FALSE(none.CanSpawn());
}

TEST_F(CreatureGroupTest, CanSpawnFollowsProgressionInFloatingPoint) {
    CreatureGroup& g = Group(CreatureGroup::CreatureName::Bit, {1, 4});
    struct Case {
        float progression;
        size_t inPlay;
        bool can;
    };
    // The expected values fit a limit of 1 + 3 * progression that has to reach the next whole
    // creature. With one in play, 0.33 gives 1.99 and refuses a second, while a third gives 2 and
    // allows it. Rounding the limit to the nearest whole number would wrongly allow the first.
    const Case cases[] = {
        {0, 0, true},         {0, 1, false},     {0.33f, 1, false},   {1.0f / 3, 1, true},
        {1.0f / 3, 2, false}, {0.66f, 2, false}, {2.0f / 3, 2, true}, {2.0f / 3, 3, false},
        {0.99f, 3, false},    {1, 3, true},      {1, 4, false},       {7, 3, true},
    };
    // The cases share one group, so the number in play is moved up or down from where the previous
    // case left it.
    for (const Case& c : cases) {
        while (g.spawned.size() < c.inPlay) {
            RoundCycle(*round).status().gameProgression = 1;
            g.Spawn({float(g.spawned.size()) * 2, 0});
        }
        // Relies on Death(true) taking the creature off the spawned list at once; otherwise this
        // loop would not end.
        while (g.spawned.size() > c.inPlay)
            g.spawned.back()->Death(true);
        // Set last, because filling the group overwrites the progression with 1.
        RoundCycle(*round).status().gameProgression = c.progression;
        EXPECT_EQ(g.CanSpawn(), c.can) << c.progression << " with " << c.inPlay << " in play";
    }
}

TEST_F(CreatureGroupTest, PoolsHandOutFirstInFirstOut) {
    // Equal bounds keep the limit at 4 whatever the progression, so it is not set here.
    CreatureGroup& g = Group(CreatureGroup::CreatureName::Bit, {4, 4});
    // A copy, since spawning changes the group's own list.
    std::vector<Creature*> start = g.despawned;
    g.Spawn({0, 0});
    g.Spawn({2, 0});
    EXPECT_EQ(g.spawned, (std::vector<Creature*>{start[0], start[1]}));
    EXPECT_EQ(cm->aliveCreatures(), g.spawned);
    EXPECT_EQ(start[0]->creatureStatus, Creature::CreatureStatus::Spawning);
    start[1]->Death(true);
    start[0]->Death(true);
    // Creatures rejoin at the back in the order they died, 1 before 0, behind the two that never
    // left.
    EXPECT_EQ(g.despawned, (std::vector<Creature*>{start[2], start[3], start[1], start[0]}));
    EXPECT_TRUE(cm->aliveCreatures().empty());
    // Handed back twice, it still comes out once.
    g.Despawn(*start[0]);
    EXPECT_EQ(g.despawned.size(), 4u);
    for (Creature* expected : {start[2], start[3], start[1], start[0]}) {
        g.Spawn({0, 0});
        EXPECT_EQ(g.spawned.back(), expected);
    }
    EXPECT_FALSE(g.CanSpawn()) << "every creature is out";
}

TEST(CreatureClearing, EndingDeconstructsEveryPooledCreatureButNeverThePlayer) {
    GameRig game;
    ASSERT_TRUE(game.ToReady()); // the spawner has not started
    SpawnMaster& s = game.spawner();
    // Fill the cave well away from the player, then let them come alive; an enemy brought in
    // last is still telegraphing when the round ends.
    RoundCycle(*game.round).status().gameProgression = 1;
    s.bitCreatureGroup->Spawn({1.5f, 3});
    s.energyCreatureGroup->Spawn({-1.5f, 3});
    game.Frames(3);
    s.enemyCreatureGroup->Spawn({0.8f, -1.9f});
    Creature* telegraphing = s.enemyCreatureGroup->spawned.back();
    game.Frame();
    // A reference to the live list, so the wait below sees creatures leave it.
    auto& alive = game.creatures().aliveCreatures();
    ASSERT_EQ(alive.size(), 3u);
    ASSERT_EQ(telegraphing->creatureStatus, Creature::CreatureStatus::Spawning);
    // Even listed, the player's creature is left alone.
    game.creatures().AddAlive(game.creature());
    game.creatures().Ending();
    // Well before the telegraph would have ended (a second).
    ASSERT_TRUE(game.RunUntil([&] { return alive.size() == 1; }, 40));
    EXPECT_EQ(alive.front(), &game.creature());
    EXPECT_EQ(telegraphing->creatureStatus, Creature::CreatureStatus::Dead);
    EXPECT_EQ(game.creature().creatureStatus, Creature::CreatureStatus::Alive);
    // A full pool shows that the Bit went back to its group and was not merely dropped from the
    // alive list.
    EXPECT_EQ(s.bitCreatureGroup->despawned.size(), size_t(s.bitCreatureGroup->spawnRange.y));
    game.creatures().RemoveAlive(game.creature());
}

TEST(CreatureClearing, WithNothingInPlayTheClearingEndsAtOnce) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    game.creatures().Ending();
    // Had it waited before looking, it would take this Bit too.
    RoundCycle(*game.round).status().gameProgression = 1;
    game.spawner().bitCreatureGroup->Spawn({1.5f, 3});
    // Time enough for a clearing that was still waiting to show itself by taking the Bit.
    game.Frames(60);
    EXPECT_EQ(game.creatures().aliveCreatures().size(), 1u);
    EXPECT_EQ(game.creatures().aliveCreatures().front()->creatureStatus,
              Creature::CreatureStatus::Alive);
}

TEST(CreatureClearing, NothingOfTheLastRoundIsOutWhenTheNextCaveIsBuilt) {
    // What is in the cave when the player dies, and AGAIN is pressed the moment it can be.
    struct Case {
        const char* name;
        // A pointer to member lets the table name a group before any spawner exists; each case
        // builds its own game and resolves it there.
        CreatureGroup* SpawnMaster::*group;
        int framesBeforeDeath; // after the creature came in
    };
    const Case cases[] = {
        {"an enemy still telegraphing", &SpawnMaster::enemyCreatureGroup, 1},
        {"an enemy just formed", &SpawnMaster::enemyCreatureGroup, 80},
        {"a Bit still appearing", &SpawnMaster::bitCreatureGroup, 1},
    };
    for (const Case& c : cases) {
        GameRig game;
        ASSERT_TRUE(game.ToPlaying());
        SpawnMaster& s = game.spawner();
        RoundCycle(*game.round).status().gameProgression = 1;
        (s.*c.group)->Spawn({0.8f, -1.9f});
        game.Frames(c.framesBeforeDeath);
        // A value no real count here reaches, so it marks that the handler has not run yet, while
        // 0 stays a valid result.
        size_t outAtReset = 99;
        // After the cave is built: nothing comes in between.
        game.round->On(RoundEvent::Reset, RoundPhase::Leftovers, "test",
                       [&] { outAtReset = game.creatures().aliveCreatures().size(); });
        game.creature().Death(true);
        // The replay is asked for only once the round has reached Ended, the earliest state this
        // test presses AGAIN in.
        ASSERT_TRUE(
            game.RunUntil([&] { return game.round->status().gameState == GameState::Ended; }));
        game.gm->ReplayingCall();
        ASSERT_TRUE(game.RunUntil([&] { return outAtReset != 99; })) << c.name;
        EXPECT_EQ(outAtReset, 0u) << c.name;
    }
}

TEST(CreatureClearing, ResetingTakesWhateverTheClearingLeft) {
    GameRig game;
    ASSERT_TRUE(game.ToReady());
    SpawnMaster& s = game.spawner();
    RoundCycle(*game.round).status().gameProgression = 1;
    s.enemyCreatureGroup->Spawn({0.8f, -1.9f});
    s.bitCreatureGroup->Spawn({1.5f, 3});
    game.Frame();
    auto& alive = game.creatures().aliveCreatures();
    game.creatures().AddAlive(game.creature()); // even listed, the player stays
    // Raised directly, without Ending first, and checked with no frame in between, so the handlers
    // have to empty the cave before Raise returns.
    RoundCycle(*game.round).Raise(RoundEvent::Reseting);
    ASSERT_EQ(alive.size(), 1u);
    EXPECT_EQ(alive.front(), &game.creature());
    EXPECT_EQ(game.creature().creatureStatus, Creature::CreatureStatus::Alive);
    EXPECT_EQ(s.enemyCreatureGroup->despawned.size(), size_t(s.enemyCreatureGroup->spawnRange.y));
    game.creatures().RemoveAlive(game.creature());
}

/*
 * Checks how the map master turns the camera's size and the generator's safe zones into world
 * bounds, draws random positions inside them, and makes a new map on a reset or a right click.
 * Every test goes through Build, which wires one node's components to the fixture's shared round.
 * Later steps reach the master through that round's events and status or through input frames, so
 * no test calls map making directly.
 */
#include "game/cave/MapMaster.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/TestScene.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

namespace {
// The cave object as the game scene holds it: generator, mesher and master on one node.
struct MapMasterFixture : ::testing::Test {
    TestScene t;
    Round* round = &Round::Of(*t.scene); // the events and status the map master reads
    Node* cave = nullptr;
    MapGenerator* generator = nullptr;
    MapMaster* master = nullptr;

    // The zones are written before either Setup runs, so the bounds the tests read afterwards
    // already reflect them. A second call adds another Map node and repoints the three pointers at
    // it; the earlier cave stays in the scene.
    void Build(FloatRange widthSafe, FloatRange heightSafe) {
        cave = &t.scene->CreateNode("Map");
        cave->AddComponent<MeshGenerator>();
        generator = &cave->AddComponent<MapGenerator>();
        master = &cave->AddComponent<MapMaster>();
        generator->widthSafeZone = widthSafe;
        generator->heightSafeZone = heightSafe;
        generator->Setup(); // the camera's size, the default 1080 x 1920 screen
        master->Setup({*round, *generator, nullptr});
    }
};

TEST_F(MapMasterFixture, WorldSizesFollowTheCamera) {
    Build({0.25f, 0.75f}, {0.4f, 0.6f});
    EXPECT_FLOAT_EQ(master->worldHeight, 10);
    EXPECT_FLOAT_EQ(master->worldWidth, 5.625f);
    // The field is centred on the origin, so a fraction f lands at (f - 0.5) * size: (0.25 - 0.5)
    // * 5.625 = -1.40625.
    EXPECT_FLOAT_EQ(master->worldSafeWidth.x, -1.40625f);
    EXPECT_FLOAT_EQ(master->worldSafeWidth.y, 1.40625f);
    // 0.4 and 0.6 have no exact float form, and subtracting the centre magnifies the error, hence
    // the tolerance.
    EXPECT_NEAR(master->worldSafeHeight.x, -1, 1e-6);
    EXPECT_NEAR(master->worldSafeHeight.y, 1, 1e-6);
}

TEST_F(MapMasterFixture, SizesFollowTheCamerasOrthographicSize) {
    // The camera has to exist before Build, because the generator takes its size during Setup.
    t.scene->CreateNode("Camera").AddComponent<CameraMaster>().orthographicSize = 4;
    Build({0, 1}, {0, 1});
    EXPECT_FLOAT_EQ(master->worldHeight, 8);
    EXPECT_EQ(generator->height, 17); // ceil(8 / 0.5625) + 2
    EXPECT_FLOAT_EQ(master->worldSafeWidth.y, 4 * 0.5625f);
}

TEST_F(MapMasterFixture, RandomPositionsStayInTheSafeRectangle) {
    struct Case {
        FloatRange widthSafe, heightSafe;
    };
    // The first two cases collapse one axis to a point. The third is off centre: x runs from
    // -1.6875 to 2.25 and y from -4 to -2, so a mirrored or swapped bound shows up.
    for (const Case& c : {Case{{0.5f, 0.5f}, {0, 1}}, Case{{0, 1}, {0.5f, 0.5f}},
                          Case{{0.2f, 0.9f}, {0.1f, 0.3f}}}) {
        Build(c.widthSafe, c.heightSafe);
        for (int i = 0; i < 500; ++i) {
            Vec2 p = master->RandomMapPos();
            EXPECT_GE(p.x, master->worldSafeWidth.x);
            EXPECT_LE(p.x, master->worldSafeWidth.y);
            EXPECT_GE(p.y, master->worldSafeHeight.x);
            EXPECT_LE(p.y, master->worldSafeHeight.y);
        }
    }
    // A zero-width zone pins the coordinate to the centre; (0, 1) spans the field.
    Build({0.5f, 0.5f}, {0, 1});
    EXPECT_EQ(master->RandomMapPos().x, 0);
    EXPECT_FLOAT_EQ(master->worldSafeHeight.x, -5);
    EXPECT_FLOAT_EQ(master->worldSafeHeight.y, 5);
}

TEST_F(MapMasterFixture, XIsDrawnBeforeY) {
    Build({0, 1}, {0, 1});
    // Seeding twice replays the same two draws. The axes have different ranges, so drawing y first
    // would give another point.
    Random::Seed(42);
    Vec2 p = master->RandomMapPos();
    Random::Seed(42);
    float x = Random::Range(master->worldSafeWidth.x, master->worldSafeWidth.y);
    float y = Random::Range(master->worldSafeHeight.x, master->worldSafeHeight.y);
    EXPECT_EQ(p, Vec2(x, y));
}

TEST_F(MapMasterFixture, ResetMakesANewMap) {
    Build({0.3f, 0.7f}, {0.3f, 0.7f});
    LogCapture log;
    bool generatingSeen = false;
    round->On(RoundEvent::Reset, RoundPhase::Screens, "test", // after the master's
              [&] { generatingSeen = master->generatingMap; });
    RoundCycle(*round).Raise(RoundEvent::Reset);
    EXPECT_TRUE(log.Contains("NEW MAP MADE"));
    EXPECT_FALSE(master->generatingMap);
    EXPECT_FALSE(generatingSeen); // synchronous: done when the handler returns
    EXPECT_EQ(generator->map.width(), 12);
    EXPECT_FALSE(cave->GetComponent<MeshGenerator>()->triangles.empty());
}

TEST_F(MapMasterFixture, RightClickMakesAMapOnlyInDeveloperMode) {
    Build({0.3f, 0.7f}, {0.3f, 0.7f});
    LogCapture log;
    auto rightClick = [&] {
        t.engine.input().BeginFrame();
        t.engine.input().MouseButtonEvent(1, true, {10, 10});
        t.Frame();
        t.engine.input().BeginFrame();
        t.engine.input().MouseButtonEvent(1, false, {10, 10});
        t.Frame();
    };
    rightClick();
    // Checked before the mode changes, since the capture keeps old messages and an early one would
    // satisfy the last check.
    EXPECT_FALSE(log.Contains("NEW MAP MADE"));
    RoundCycle(*round).status().pcTestMode = true;
    rightClick();
    EXPECT_TRUE(log.Contains("NEW MAP MADE"));
}
} // namespace

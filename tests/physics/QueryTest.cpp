/*
 * Puts shapes into physics worlds through the fixture's helpers, then checks which colliders
 * overlap and ray queries return, comparing them by address. Only one test runs a frame before it
 * queries; the others rely on a query seeing nodes, shapes and settings as they stand at that
 * moment. Each test starts with its own scene and default world, and the last one adds a second,
 * named world beside it.
 */
#include "PhysicsFixture.hpp"

#include "engine/Log.hpp"

#include <cmath>

using Queries = PhysicsTest;

TEST_F(Queries, OverlapTestsTheShapeNotItsBounds) {
    auto& round = Pickup("round", {0, 0}, 1.0f);
    Node& diamondNode = t.scene->CreateNode("diamond");
    diamondNode.position = {10, 0};
    diamondNode.rotation = 45;
    auto& diamond = diamondNode.AddComponent<BoxCollider2D>();
    // Sides of 2 put the faces 1 from the centre, and the 45 degree turn puts the corners about
    // 1.41 out along the axes.
    diamond.size = {2, 2};
    auto& room = Room("room", 30);

    struct Case {
        const char* what;
        Vec2 at;
        float radius;
        Collider2D* expected;
    };
    // Worked through: (1.2, 1.2) is 1.70 from the round's centre, and less 0.3 that leaves 1.40,
    // outside radius 1; (0.8, 0.8) is 1.13 away, and less 0.2 that leaves 0.93, inside. The turned
    // box's face is 1 from its centre, so a point 1.70 out with radius 0.2 misses and one 0.85 out
    // is inside. The room is only its walls: 20 + 9.9 stops short of 30, while 29.9 + 0.2 crosses
    // it.
    const Case cases[] = {
        {"in the circle's bounds, off the circle", {1.2f, 1.2f}, 0.3f, nullptr},
        {"reaching the circle", {0.8f, 0.8f}, 0.2f, &round},
        {"in the turned box's bounds, off the box", {11.2f, 1.2f}, 0.2f, nullptr},
        {"inside the turned box", {10.6f, 0.6f}, 0.1f, &diamond},
        {"inside the room, clear of its walls", {0, 20}, 9.9f, nullptr},
        {"on the room's wall", {29.9f, 20}, 0.2f, &room},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.OverlapCircle(c.at, c.radius), c.expected) << c.what;
    }
}

TEST_F(Queries, MasksChooseLayersAndResultsComeInCreationOrder) {
    auto& creature = Creature("creature", {0, 0});
    creature.layer = 1;
    auto& bit = Pickup("bit", {0.5f, 0});
    bit.layer = 2;
    auto& energy = Pickup("energy", {-0.5f, 0});
    energy.layer = 2;
    // The creature overlaps too, but its layer is not in the mask.
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1, PhysicsLayers::Bit(2)),
              (std::vector<Collider2D*>{&bit, &energy}));
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1, PhysicsLayers::Bit(1) | PhysicsLayers::Bit(2)),
              (std::vector<Collider2D*>{&creature, &bit, &energy}));
    EXPECT_EQ(world.OverlapCircle({0, 0}, 1, PhysicsLayers::Bit(1)), &creature);
    // An empty mask matches no layer, so nothing is found even on top of three colliders.
    EXPECT_EQ(world.OverlapCircle({0, 0}, 1, 0), nullptr);
}

TEST_F(Queries, SeeWhatTheGameMovedThisFrame) {
    auto& creature = Creature("creature", {0, 0});
    t.Frame();
    MoveTo(creature, {8, 8}); // moved in an Update, queried before the next step
    // No frame runs between the move and these queries, so the world has to take up the node's new
    // position on its own.
    EXPECT_EQ(world.OverlapCircle({0, 0}, 1), nullptr);
    EXPECT_EQ(world.OverlapCircle({8, 8}, 0.1f), &creature);
    auto& late = Pickup("late", {-8, 0}); // enabled this frame
    EXPECT_EQ(world.OverlapCircle({-8, 0}, 0.1f), &late);
}

TEST_F(Queries, RayStopsAtTheNearestShapeAndWallsFromEitherSide) {
    Room("room", 5);
    auto& self = Creature("self", {0, 0});
    auto& rock = Pickup("rock", {0, 3}, 0.5f);
    rock.isTrigger = false;

    auto wall = world.RayCast({0, 0}, {1, 0}, 10); // starts inside self: self is not hit
    ASSERT_TRUE(wall);
    EXPECT_EQ(&wall->collider->node(), t.scene->root().FindChild("room"));
    EXPECT_NEAR(wall->distance, 5.0f, 0.02f);
    EXPECT_NEAR(wall->point.x, 5.0f, 0.02f);
    // The normal faces back along the ray: -1 here from inside, and +1 further down when the same
    // wall is hit from outside.
    EXPECT_NEAR(wall->normal.x, -1.0f, 1e-4f);

    auto other = world.RayCast({0, 0}, {-1, 0}, 10);
    ASSERT_TRUE(other);
    EXPECT_NEAR(other->point.x, -5.0f, 0.02f);
    // The bottom wall is at y = -5, so this ray runs parallel to it half a unit below and meets
    // nothing.
    auto outside = world.RayCast({-8, -5.5f}, {1, 0}, 20); // skims past, then from outside
    EXPECT_FALSE(outside);
    auto in = world.RayCast({8, 0}, {-1, 0}, 20);
    ASSERT_TRUE(in);
    EXPECT_NEAR(in->point.x, 5.0f, 0.02f);
    EXPECT_NEAR(in->normal.x, 1.0f, 1e-4f);

    // The direction has length 2, yet distances stay in world units: the rock's edge is at 3 - 0.5
    // = 2.5, and 2.5 of the 10 allowed is a fraction of 0.25.
    auto up = world.RayCast({0, 0}, {0, 2}, 10);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->collider, &rock);
    EXPECT_NEAR(up->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(up->fraction, 0.25f, 1e-4f);

    EXPECT_FALSE(world.RayCast({0, 0}, {0, 1}, 2)); // too short
    // Nothing here was put on layer 5, so the ray passes the rock.
    EXPECT_FALSE(world.RayCast({0, 0}, {0, 1}, 10, PhysicsLayers::Bit(5)));
    // A zero direction points nowhere and gives no hit.
    EXPECT_FALSE(world.RayCast({0, 0}, {0, 0}, 10));
    (void)self;
}

TEST_F(Queries, CaveOutlineRepeatingItsStartMakesOneLoop) {
    // Outlines arrive closed, their first point again at the end, sometimes with near twins.
    Node& n = t.scene->CreateNode("cave");
    auto& cave = n.AddComponent<ChainCollider2D>();
    // The first path has a twin pair 0.001 apart as well as the repeated start; both must collapse
    // without losing the edge from (0, 4) back to (0, 0).
    cave.SetPaths({{{0, 0}, {4, 0}, {4, 0.001f}, {4, 4}, {0, 4}, {0, 0}},
                   {{10, 10}, {12, 10}, {11, 12}, {10, 10}}});
    EXPECT_EQ(world.OverlapCircle({2, 0.1f}, 0.2f), &cave);
    EXPECT_EQ(world.OverlapCircle({0.1f, 2}, 0.2f), &cave); // the closing edge
    EXPECT_EQ(world.OverlapCircle({11, 10}, 0.1f), &cave);  // the second path
    // A chain is hollow: the nearest wall is 2 away, beyond the radius of 1.
    EXPECT_EQ(world.OverlapCircle({2, 2}, 1.0f), nullptr);
}

TEST_F(Queries, BadShapesAreReportedAndLeftOut) {
    LogCapture captured;
    Node& n = t.scene->CreateNode("wall");
    auto& wall = n.AddComponent<ChainCollider2D>();
    wall.SetPoints({{0, 0}, {1, 0}, {0, 0}}); // two distinct points cannot make a loop
    auto& odd = Pickup("odd", {5, 5});
    odd.layer = 20;
    EXPECT_EQ(world.OverlapCircle({0.5f, 0}, 0.2f), nullptr);
    // The out-of-range layer is reported, but the collider is still found, on layer 0.
    EXPECT_EQ(world.OverlapCircle({5, 5}, 0.1f, PhysicsLayers::Bit(0)), &odd);
    EXPECT_TRUE(captured.Contains("fewer than 3 distinct points"));
    EXPECT_TRUE(captured.Contains("outside 0 to 15"));
    wall.loop = false; // as an open chain the same points are fine
    // Changing loop alone is enough for the next query to build the shape anew.
    EXPECT_EQ(world.OverlapCircle({0.5f, 0}, 0.2f), &wall);
}

TEST_F(Queries, EachWorldSeesOnlyItsOwnColliders) {
    auto& icons = t.scene->AddSystem<PhysicsWorld>(*t.scene, PhysicsWorldSettings{"Icons"});
    // Without a name, Find gives the fixture's world even though a second one exists.
    EXPECT_EQ(PhysicsWorld::Find(*t.scene), &world);
    EXPECT_EQ(PhysicsWorld::Find(*t.scene, "Icons"), &icons);
    EXPECT_EQ(PhysicsWorld::Find(*t.scene, "Nope"), nullptr);

    Node& icon = t.scene->CreateNode("icon");
    {
        Scene::BuildScope build(*t.scene);
        // The world name is set after AddComponent has returned, so both happen inside one build
        // scope; the body must end up in Icons and not in the default world.
        icon.AddComponent<RigidBody2D>(RigidBody2D::Type::Dynamic).worldName = "Icons";
        // The collider names no world itself and goes where the body on its node goes.
        icon.AddComponent<CircleCollider2D>();
    }
    auto& creature = Creature("creature", {0, 0});
    // Icon and creature both sit at the origin, so only the split between worlds keeps them apart.
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 1), (std::vector<Collider2D*>{&creature}));
    ASSERT_EQ(icons.OverlapCircleAll({0, 0}, 1).size(), 1u);
    EXPECT_EQ(&icons.OverlapCircle({0, 0}, 1)->node(), &icon);
}

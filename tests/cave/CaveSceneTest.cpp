#include "CaveTestGrids.hpp"

#include "engine/Node.hpp"
#include "engine/TestScene.hpp"
#include "engine/physics/ChainCollider2D.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <gtest/gtest.h>

namespace {
// The mesher live in a scene with a physics world, as the game holds it.
struct CaveSceneFixture : ::testing::Test {
    TestScene t;
    PhysicsWorld* world = nullptr;
    Node* map = nullptr;
    MeshGenerator* mesh = nullptr;
    void SetUp() override {
        world = &t.scene->AddSystem<PhysicsWorld>(*t.scene);
        map = &t.scene->CreateNode("Map");
        mesh = &map->AddComponent<MeshGenerator>();
        mesh->GenerateMesh(IslandRoom(), 1);
    }
};

TEST_F(CaveSceneFixture, EveryOutlineIsAChainUnderTheMap) {
    ASSERT_NE(mesh->wallsCollider, nullptr);
    EXPECT_EQ(mesh->wallsCollider->node().parent(), map);
    ASSERT_GE(mesh->outlines.size(), 2u); // the room and the island in it, at least
    EXPECT_EQ(mesh->wallsCollider->paths(), mesh->wallPaths);
    EXPECT_TRUE(mesh->wallsCollider->loop);
}

TEST_F(CaveSceneFixture, TheIslandWallStopsACircleAsTheCaveTestSees) {
    struct Case {
        Vec2 centre;
        float radius;
        bool touches;
    };
    const Case cases[] = {
        {{0.6f, 0}, 0.15f, true},  // the island's right tip is at (0.5, 0)
        {{0.8f, 0}, 0.15f, false}, // open floor beside it
        {{3.3f, 1}, 0.3f, true},   // the room's wall
        {{2, -2}, 0.4f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh->CircleTouchesCave(c.centre, c.radius), c.touches) << c.centre.x;
        Collider2D* hit = world->OverlapCircle(c.centre, c.radius);
        EXPECT_EQ(hit, c.touches ? static_cast<Collider2D*>(mesh->wallsCollider) : nullptr)
            << c.centre.x;
    }
}

TEST_F(CaveSceneFixture, RockAndRimAreDrawnAndTheRimStaysOnTheRock) {
    ASSERT_NE(mesh->cave, nullptr);
    ASSERT_NE(mesh->rim, nullptr);
    EXPECT_EQ(mesh->cave->layer(), "Cave");
    EXPECT_EQ(mesh->rim->layer(), "Cave");
    EXPECT_GT(mesh->rim->order, mesh->cave->order);
    EXPECT_EQ(mesh->cave->material, mesh->wallMaterial);
    ASSERT_TRUE(mesh->cave->mesh && mesh->rim->mesh);
    EXPECT_GE(mesh->cave->mesh->TriangleCount(), mesh->triangles.size() / 3);
    ASSERT_FALSE(mesh->rim->mesh->Empty());
    for (const MeshVertex& v : mesh->rim->mesh->vertices)
        ASSERT_TRUE(mesh->CircleTouchesCave(v.position, 1e-4f))
            << "rim point off the rock at " << v.position.x << "," << v.position.y;
    // A new cave replaces both meshes.
    auto before = mesh->rim->mesh;
    mesh->GenerateMesh(GridFromRows({"#####", "#####", "##.##", "#####", "#####"}), 1);
    EXPECT_NE(mesh->rim->mesh, before);
    EXPECT_EQ(mesh->wallsCollider->paths().size(), 1u);
}
} // namespace

/*
 * Builds caves in a scene with a physics world and checks that the drawn rock, the wall collider
 * and the mesher's own touch test agree. The first tests mesh a small fixed grid with
 * MeshGenerator alone; the later ones run MapGenerator, which passes its grid on through meshGen.
 * They compare the drawn rock with a version worked out another way, and a generator used many
 * times with a fresh one, value by value.
 */
#include "CaveTestGrids.hpp"

#include "engine/Node.hpp"
#include "engine/TestScene.hpp"
#include "engine/physics/ChainCollider2D.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Fringe.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The mesher live in a scene with a physics world, as the game holds it.
struct CaveSceneFixture : ::testing::Test {
    TestScene t;
    PhysicsWorld* world = nullptr;
    Node* map = nullptr;
    MeshGenerator* mesh = nullptr;
    // The physics world goes in first, so it is there when GenerateMesh makes the wall collider.
    // The grid's squares are one unit wide, which gives the positions used in the tests.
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
    // The collider must hold the very paths the mesher computed, and loop closes each of them, so
    // there is no gap between the last point and the first.
    EXPECT_EQ(mesh->wallsCollider->paths(), mesh->wallPaths);
    EXPECT_TRUE(mesh->wallsCollider->loop);
}

TEST_F(CaveSceneFixture, TheIslandWallStopsACircleAsTheCaveTestSees) {
    struct Case {
        Vec2 centre;
        float radius;
        bool touches;
    };
    // With radius 0.15, the circle at 0.6 reaches left to 0.45, past the tip at 0.5, while the one
    // at 0.8 stops at 0.65 and stays clear.
    const Case cases[] = {
        {{0.6f, 0}, 0.15f, true},  // the island's right tip is at (0.5, 0)
        {{0.8f, 0}, 0.15f, false}, // open floor beside it
        {{3.3f, 1}, 0.3f, true},   // the room's wall
        {{2, -2}, 0.4f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh->CircleTouchesCave(c.centre, c.radius), c.touches) << c.centre.x;
        // The same circle is put to the physics world, so its answer and the mesher's own test
        // can't drift apart unnoticed.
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
    // The higher order draws the rim over the rock in the layer they share.
    EXPECT_GT(mesh->rim->order, mesh->cave->order);
    EXPECT_EQ(mesh->cave->material, mesh->wallMaterial);
    ASSERT_TRUE(mesh->cave->mesh && mesh->rim->mesh);
    // A lower bound, because the drawn mesh holds the grid's triangles plus a soft edge and the
    // rock around the grid.
    EXPECT_GE(mesh->cave->mesh->TriangleCount(), mesh->triangles.size() / 3);
    ASSERT_FALSE(mesh->rim->mesh->Empty());
    // The tiny circle makes the touch test a point test with room for rounding: each rim vertex
    // has to lie on rock.
    for (const MeshVertex& v : mesh->rim->mesh->vertices)
        ASSERT_TRUE(mesh->CircleTouchesCave(v.position, 1e-4f))
            << "rim point off the rock at " << v.position.x << "," << v.position.y;
    // A new cave replaces both meshes.
    auto before = mesh->rim->mesh;
    // The new grid has a single open cell and so one outline. Counting one path also shows that
    // the old cave's walls were replaced and not added to.
    mesh->GenerateMesh(GridFromRows({"#####", "#####", "##.##", "#####", "#####"}), 1);
    EXPECT_NE(mesh->rim->mesh, before);
    EXPECT_EQ(mesh->wallsCollider->paths().size(), 1u);
}
} // namespace

namespace {
// The whole cave build, generator and mesher, in a scene with a physics world.
struct GeneratedCave {
    TestScene t;
    // Members are initialised in the order declared: the scene, then the map node that AddMap
    // creates in it, then the generator on that same node. Reordering them would use a member
    // before it exists.
    MeshGenerator& mesh = AddMap();
    MapGenerator& generator = mesh.node().AddComponent<MapGenerator>();
    GeneratedCave() {
        generator.Setup(5, {1080, 1920});
        generator.meshGen = &mesh;
        // With the random seed off, the seed text and the grid size decide the cave, which the
        // comparisons between generators below depend on.
        generator.useRandomSeed = false;
    }
    MeshGenerator& AddMap() {
        t.scene->AddSystem<PhysicsWorld>(*t.scene);
        return t.scene->CreateNode("Map").AddComponent<MeshGenerator>();
    }
};

Bounds2 Grown(Bounds2 b, Vec2 p) {
    return Bounds2::FromMinMax({std::min(b.min.x, p.x), std::min(b.min.y, p.y)},
                               {std::max(b.max.x, p.x), std::max(b.max.y, p.y)});
}

// Past the grid the drawn rock goes on far beyond any view, solid and without a soft edge.
TEST(CaveRock, ReachesFarPastTheGrid) {
    GeneratedCave cave;
    MeshGenerator& mesh = cave.mesh;
    MapGenerator& generator = cave.generator;
    generator.GenerateMap();
    ASSERT_NE(mesh.cave, nullptr);
    const Mesh& rock = *mesh.cave->mesh;
    // The bounds start inside out, with the minimum far above the maximum, so the first vertex
    // replaces both corners.
    Bounds2 grid = Bounds2::FromMinMax({1e9f, 1e9f}, {-1e9f, -1e9f});
    for (const Vec3& v : mesh.vertices)
        grid = Grown(grid, v.xy());
    Bounds2 drawn = grid;
    ASSERT_GE(rock.vertices.size(), 16u);
    // The rock around the grid comes last in the mesh: four quads of four vertices, 16 in all.
    // Zero fringe and full alpha mean that these quads have hard, solid edges.
    for (size_t i = rock.vertices.size() - 16; i < rock.vertices.size(); ++i) {
        Vec2 p = rock.vertices[i].position;
        EXPECT_EQ(rock.vertices[i].fringe, Vec2()) << i;
        EXPECT_EQ(rock.vertices[i].color.a, 1.0f) << i;
        drawn = Grown(drawn, p);
    }
    // The grid's height is the margin on all four sides, left and right included.
    Vec2 size = grid.Size();
    EXPECT_LE(drawn.min.x, grid.min.x - size.y);
    EXPECT_GE(drawn.max.x, grid.max.x + size.y);
    EXPECT_LE(drawn.min.y, grid.min.y - size.y);
    EXPECT_GE(drawn.max.y, grid.max.y + size.y);
}

// The rock's fringe follows the outlines; it must be exactly what finding every edge with one
// triangle gives, over generated caves of many seeds and sizes.
TEST(CaveRockFringe, FromTheOutlinesEqualsFromEveryEdge) {
    GeneratedCave cave;
    MeshGenerator& mesh = cave.mesh;
    MapGenerator& generator = cave.generator;
    // The grids run from 12 x 20 to 60 x 100 cells.
    for (int scale : {1, 2, 5}) {
        generator.SetGridSize(12 * scale, 20 * scale);
        for (int seed = 0; seed < 12; ++seed) {
            generator.seed = "fringe-" + std::to_string(seed);
            generator.GenerateMap();
            ASSERT_NE(mesh.cave, nullptr);
            const Mesh& drawn = *mesh.cave->mesh;
            // The expected mesh takes the mesher's own vertices and triangles, then lets
            // AddEdgeFringe find the open edges by itself, so the two differ only in how the
            // fringe's edges are found.
            Mesh expected;
            for (size_t i = 0; i < mesh.vertices.size(); ++i)
                expected.AddVertex(mesh.vertices[i].xy(), Color::White(), mesh.uvs[i]);
            expected.indices.assign(mesh.triangles.begin(), mesh.triangles.end());
            AddEdgeFringe(expected);
            SCOPED_TRACE(generator.seed + " x" + std::to_string(scale));
            // The grid's rock and its fringe first, then the surround's four quads.
            ASSERT_EQ(drawn.indices.size(), expected.indices.size() + 4 * 6);
            // Compared index by index, so the triangles must also come in the same order. What
            // follows them in the drawn mesh, 24 indices and 16 vertices, is the surround.
            for (size_t i = 0; i < expected.indices.size(); ++i)
                ASSERT_EQ(drawn.indices[i], expected.indices[i]) << i;
            ASSERT_EQ(drawn.vertices.size(), expected.vertices.size() + 4 * 4);
            for (size_t i = 0; i < expected.vertices.size(); ++i) {
                ASSERT_EQ(drawn.vertices[i].position, expected.vertices[i].position) << i;
                ASSERT_EQ(drawn.vertices[i].fringe, expected.vertices[i].fringe) << i;
                ASSERT_EQ(drawn.vertices[i].color.a, expected.vertices[i].color.a) << i;
            }
        }
    }
}

// Every stage keeps its storage between caves: a cave built after others, larger and smaller,
// must be exactly the one a fresh generator builds, down to the drawn rock and rim.
TEST(CaveRebuild, AfterOtherSizesEqualsAFreshBuild) {
    // Values are compared exactly, without a tolerance, since the same steps on the same input
    // must give the same floats. Returning one bool keeps a mismatch from printing a failure for
    // every vertex.
    auto sameMesh = [](const Mesh& a, const Mesh& b) {
        if (a.indices != b.indices || a.vertices.size() != b.vertices.size()) return false;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            const MeshVertex &p = a.vertices[i], &q = b.vertices[i];
            if (p.position != q.position || p.color != q.color || p.uv != q.uv ||
                p.fringe != q.fringe || p.halfWidth != q.halfWidth)
                return false;
        }
        return true;
    };
    GeneratedCave reused;
    // The sizes go down and up again, so data left from a larger cave, or storage not grown from a
    // smaller one, would show in the next comparison.
    for (int scale : {5, 1, 3, 1, 2}) {
        for (const char* seed : {"a", "b"}) {
            SCOPED_TRACE(std::string(seed) + " x" + std::to_string(scale));
            // Made anew for each seed, so this generator has never built another cave, while the
            // reused one carries on from all those before.
            GeneratedCave fresh;
            for (GeneratedCave* cave : {&reused, &fresh}) {
                cave->generator.SetGridSize(12 * scale, 20 * scale);
                cave->generator.seed = seed;
                cave->generator.GenerateMap();
            }
            const MeshGenerator &r = reused.mesh, &f = fresh.mesh;
            EXPECT_EQ(r.vertices, f.vertices);
            EXPECT_EQ(r.triangles, f.triangles);
            EXPECT_EQ(r.outlines, f.outlines);
            EXPECT_EQ(r.wallsCollider->paths(), f.wallsCollider->paths());
            // Checked before the meshes are dereferenced, so a missing one fails the test instead
            // of crashing it.
            ASSERT_TRUE(r.cave && r.cave->mesh && f.cave && f.cave->mesh);
            EXPECT_TRUE(sameMesh(*r.cave->mesh, *f.cave->mesh));
            ASSERT_TRUE(r.rim && r.rim->mesh && f.rim && f.rim->mesh);
            EXPECT_TRUE(sameMesh(*r.rim->mesh, *f.rim->mesh));
        }
    }
}
} // namespace

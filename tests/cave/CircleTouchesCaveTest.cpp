#include "CaveTestGrids.hpp"

#include "engine/TestScene.hpp"
#include "engine/Node.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Reference: closest distance from a point to a triangle, by brute force over the mesh.
float DistanceToRock(const MeshGenerator& mesh, Vec2 p) {
    float best = INFINITY;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        Vec2 v[3];
        for (int k = 0; k < 3; ++k) v[k] = mesh.vertices[size_t(mesh.triangles[t + size_t(k)])].xy();
        float c0 = Cross(v[1] - v[0], p - v[0]), c1 = Cross(v[2] - v[1], p - v[1]),
              c2 = Cross(v[0] - v[2], p - v[2]);
        if ((c0 <= 0 && c1 <= 0 && c2 <= 0) || (c0 >= 0 && c1 >= 0 && c2 >= 0)) return 0;
        for (int k = 0; k < 3; ++k) {
            Vec2 a = v[k], b = v[(k + 1) % 3], ab = b - a;
            float u = Clamp01(Dot(p - a, ab) / ab.LengthSquared());
            best = std::min(best, (a + ab * u - p).Length());
        }
    }
    return best;
}

TEST(CircleTouchesCave, SeesTheIslandExactly) {
    MeshGenerator mesh;
    mesh.GenerateMesh(IslandRoom(), 1);
    const float edge = 0.5f / std::sqrt(2.0f); // diamond centre to its sides
    struct Case {
        Vec2 centre;
        float radius;
        bool touches;
    };
    const Case cases[] = {
        {{0, 0}, 0.01f, true},                // inside the island
        {{0.3f, 0.3f}, 0.3f * std::sqrt(2.0f) - edge + 0.01f, true},
        {{0.3f, 0.3f}, 0.3f * std::sqrt(2.0f) - edge - 0.01f, false},
        {{1.0f, 0}, 0.49f, false},            // right of the tip at (0.5, 0)
        {{1.0f, 0}, 0.51f, true},
        {{2.0f, 2.0f}, 0.5f, false},          // open floor
        {{3.2f, 0}, 0.4f, true},              // the room's right wall starts at x = 3.5
        {{-40, 0}, 1, false},                 // far outside the grid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh.CircleTouchesCave(c.centre, c.radius), c.touches)
            << c.centre.x << "," << c.centre.y << " r " << c.radius;
    }
}

TEST(CircleTouchesCave, AgreesWithBruteForce) {
    MeshGenerator mesh;
    mesh.GenerateMesh(RandomGrid(30, 40, 45, 11, 2), 0.5625f);
    Pcg32 random(5);
    int touching = 0;
    for (int i = 0; i < 1000; ++i) {
        Vec2 p(random.Range(-9.5f, 9.5f), random.Range(-12.5f, 12.5f));
        float r = random.Range(0.0f, 0.6f);
        float d = DistanceToRock(mesh, p);
        if (std::fabs(d - r) < 1e-4f) continue; // too close to call in floats
        bool expected = d <= r;
        touching += expected;
        ASSERT_EQ(mesh.CircleTouchesCave(p, r), expected) << p.x << "," << p.y << " r " << r;
    }
    EXPECT_GT(touching, 100); // both answers were exercised
    EXPECT_LT(touching, 900);
}

TEST(CircleTouchesCave, FollowsTheMeshersNode) {
    TestScene t;
    Node& cave = t.scene->CreateNode("Cave");
    cave.position = Vec3(10, 0, 0);
    auto& mesh = cave.AddComponent<MeshGenerator>();
    mesh.GenerateMesh(IslandRoom(), 1);
    EXPECT_TRUE(mesh.CircleTouchesCave({10, 0}, 0.1f));
    EXPECT_FALSE(mesh.CircleTouchesCave({0, 0}, 0.1f)); // open floor in world space
}
} // namespace

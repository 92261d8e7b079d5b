// The box round what an object draws comes from its meshes' outline corners: it must be the
// box round every vertex, bit for bit, however the parts are turned, and follow a rebuilt mesh.

#include "game/effects/DrawnBounds.hpp"

#include "engine/Node.hpp"
#include "engine/TestScene.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Shapes.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
Bounds2 EveryVertex(const Node& node) {
    Bounds2 box;
    if (const auto* part = node.GetComponent<MeshRenderer>(); part && part->mesh)
        for (const MeshVertex& v : part->mesh->vertices)
            box.Add(node.WorldMatrix().Apply(v.position));
    for (const Node* child : node.children())
        box.Add(EveryVertex(*child));
    return box;
}
} // namespace

TEST(DrawnBounds, IsTheBoxRoundEveryVertexOfTheTurnedParts) {
    TestScene t;
    Node& body = t.scene->CreateNode("body");
    auto round = std::make_shared<Mesh>(), star = std::make_shared<Mesh>();
    Shapes::FillCircle(*round, {0.1f, -0.2f}, 0.45f, Color::White());
    Shapes::FillRing(*round, {0, 0}, 0.5f, 0.6f, Color::White(), 10, 300);
    const std::vector<Vec2> points = {{0, 1},  {0.2f, 0.2f},   {1, 0},  {0.2f, -0.2f},
                                      {0, -1}, {-0.2f, -0.2f}, {-1, 0}, {-0.2f, 0.2f}};
    Shapes::FillPolygon(*star, points, Color::White());
    Shapes::StrokePolyline(*star, points, 0.05f, Color::White());
    body.AddComponent<MeshRenderer>(round);
    Node& arm = body.CreateChild("arm");
    arm.AddComponent<MeshRenderer>(star);
    arm.position = {0.7f, 0.3f, 0};
    for (float turn : {0.0f, 13.0f, 45.0f, 90.0f, 181.5f, 271.0f, 333.3f})
        for (Vec3 scale : {Vec3{1, 1, 1}, Vec3{0.37f, 0.37f, 1}, Vec3{-2.5f, 1.25f, 1}}) {
            body.rotation = turn, arm.rotation = -2 * turn;
            body.position = {3.3f * turn / 100, -1.7f, 0};
            arm.scale = scale;
            const Bounds2 want = EveryVertex(body), got = DrawnBounds(body);
            EXPECT_EQ(got.min.x, want.min.x) << turn;
            EXPECT_EQ(got.min.y, want.min.y) << turn;
            EXPECT_EQ(got.max.x, want.max.x) << turn;
            EXPECT_EQ(got.max.y, want.max.y) << turn;
        }
    // Rebuilt in place: the new shape counts, not the one first seen.
    star->Clear();
    Shapes::FillRect(*star, Bounds2::FromMinMax({-3, -3}, {3, 3}), Color::White());
    const Bounds2 want = EveryVertex(body), got = DrawnBounds(body);
    EXPECT_EQ(got.max.x, want.max.x);
    EXPECT_EQ(got.min.y, want.min.y);
}

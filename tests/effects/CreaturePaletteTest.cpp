// Crash debris takes the crashed creature's own colours: the look's most used opaque colours,
// times each part's material.

#include "game/effects/CreaturePalette.hpp"
#include "engine/Node.hpp"
#include "engine/TestScene.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/creatures/Creature.hpp"

#include <gtest/gtest.h>

namespace {
SpriteRenderer& Part(Node& parent, const char* name, float radius, Color color, Color material) {
    auto mesh = std::make_shared<Mesh>();
    Shapes::FillCircle(*mesh, {}, radius, color);
    auto& sprite = parent.CreateChild(name).AddComponent<SpriteRenderer>(
        mesh, std::make_shared<Material>(Material{material}));
    return sprite;
}

// A creature that stays put, and the node its look's parts hang from.
Node& StillCreatureBody(TestScene& t) {
    Node& creature = t.scene->CreateNode("creature");
    creature.AddComponent<Creature>().moves = false;
    return creature.CreateChild("body");
}

TEST(CreaturePalette, TheLooksMainColoursMostUsedFirstTimesTheirMaterials) {
    TestScene t;
    Node& body = StillCreatureBody(t);
    SpriteRenderer& big = Part(body, "big", 0.3f, Color(1, 0, 0), Color(0.5f, 1, 1));
    Part(body, "small", 0.1f, Color(0, 0, 1), Color::White());
    std::vector<Color> palette = CreaturePalette(big);
    ASSERT_GE(palette.size(), 2u);
    EXPECT_NEAR(palette[0].r, 0.5f, 1e-5f) << "the red part, halved by its material";
    EXPECT_EQ(palette[0].b, 0);
    bool blue = false;
    for (const Color& c : palette)
        blue = blue || (c.b > 0.99f && c.r == 0);
    EXPECT_TRUE(blue) << "the other part of the same look counts too";
    EXPECT_LE(CreaturePalette(big, 1).size(), 1u);
}

// The tally of a look is kept for the next bite; a new theme colour or a rebuilt part must
// still show in the next palette.
TEST(CreaturePalette, FollowsMaterialAndMeshChangesOfTheSameLook) {
    TestScene t;
    Node& body = StillCreatureBody(t);
    SpriteRenderer& part = Part(body, "part", 0.3f, Color(1, 1, 1), Color(1, 0, 0));
    ASSERT_FALSE(CreaturePalette(part, 1).empty());
    EXPECT_EQ(CreaturePalette(part, 1)[0].r, 1);

    part.material->color = Color(0, 1, 0);
    ASSERT_FALSE(CreaturePalette(part, 1).empty());
    EXPECT_EQ(CreaturePalette(part, 1)[0].g, 1) << "the recoloured material";
    EXPECT_EQ(CreaturePalette(part, 1)[0].r, 0);

    auto blue = std::make_shared<Mesh>();
    Shapes::FillCircle(*blue, {}, 0.3f, Color(0, 0, 1));
    part.mesh = blue;
    part.material->color = Color::White();
    ASSERT_FALSE(CreaturePalette(part, 1).empty());
    EXPECT_EQ(CreaturePalette(part, 1)[0].b, 1) << "the new mesh";
    EXPECT_EQ(CreaturePalette(part, 1)[0].g, 0);
}
} // namespace

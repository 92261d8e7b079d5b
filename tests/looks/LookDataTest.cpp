// The looks as scene data: shapes tessellate to their sizes, parts name earlier parts, and a bad
// value is named with its place in the file.

#include "game/looks/LookData.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scenedata/SceneData.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
// The kind is not set, so this relies on a circle being the default kind of a ShapeSpec.
ShapeSpec Circle(float r) {
    ShapeSpec s;
    s.radius = r;
    return s;
}

// Measures what is really drawn: the shapes are tessellated and the bounds taken from the mesh, so
// the tests need no knowledge of its vertices. Shapes that draw nothing give empty bounds.
Bounds2 BoundsOf(const std::vector<ShapeSpec>& shapes, float grow = 0, Vec2 shift = {}) {
    Mesh mesh;
    TessellateShapes(mesh, shapes, grow, shift);
    return mesh.Bounds();
}

TEST(LookShapes, GrowWidensEveryKindByTheSameAmountAcrossItsOutline) {
    ShapeSpec rect;
    rect.kind = ShapeSpec::Kind::Rect;
    rect.size = {0.4f, 0.2f};
    rect.corner = 0.05f;
    ShapeSpec polygon;
    polygon.kind = ShapeSpec::Kind::Polygon;
    // Points are a flat list of x, y pairs; these eight numbers are four corners.
    polygon.points = {-0.2f, -0.1f, 0.2f, -0.1f, 0.2f, 0.1f, -0.2f, 0.1f};
    ShapeSpec stroke;
    stroke.kind = ShapeSpec::Kind::Stroke;
    stroke.points = {-0.2f, 0, 0.2f, 0};
    stroke.width = 0.2f;
    // A butt cap ends the line exactly at its last point, so growing widens the stroke and leaves
    // its length at 0.4.
    stroke.cap = Shapes::LineCap::Butt;
    for (const ShapeSpec& s : {rect, polygon, stroke}) {
        bool butt = s.kind == ShapeSpec::Kind::Stroke; // its ends stay where they are
        Bounds2 grown = BoundsOf({s}, 0.03f);
        EXPECT_NEAR(grown.min.x, butt ? -0.2f : -0.23f, 1e-4f) << int(s.kind);
        EXPECT_NEAR(grown.max.y, 0.13f, 1e-4f) << int(s.kind);
        Bounds2 narrowed = BoundsOf({s}, -0.03f);
        EXPECT_NEAR(narrowed.max.x, butt ? 0.2f : 0.17f, 1e-4f);
        EXPECT_NEAR(narrowed.max.y, 0.07f, 1e-4f) << int(s.kind);
    }
    EXPECT_NEAR(BoundsOf({Circle(0.1f)}, 0.05f).max.x, 0.15f, 1e-4f);
    // Narrowing by 0.2 exceeds the radius of 0.1. The circle must vanish, not come back with a
    // radius turned positive again.
    EXPECT_TRUE(BoundsOf({Circle(0.1f)}, -0.2f).IsEmpty()) << "narrowed to nothing: left out";
}

TEST(LookShapes, MirrorTurnAndShiftPlaceTheShape) {
    ShapeSpec eye = Circle(0.05f);
    eye.center = {0.1f, 0.02f};
    // Mirroring adds a second eye at x = -0.1 and keeps the first. With a radius of 0.05 the pair
    // reaches from -0.15 to 0.15.
    eye.mirror = true;
    Bounds2 both = BoundsOf({eye});
    EXPECT_NEAR(both.min.x, -0.15f, 1e-4f);
    EXPECT_NEAR(both.max.x, 0.15f, 1e-4f);
    ShapeSpec bar;
    bar.kind = ShapeSpec::Kind::Rect;
    bar.size = {0.4f, 0.1f};
    bar.rotation = 90;
    // Turned by 90 degrees, the bar is 0.1 wide and 0.4 high, so its top lies 0.2 above its centre
    // and the shift of 1 takes it to 1.2. Shifting first and then turning about the origin would
    // swing it off to the side.
    Bounds2 upright = BoundsOf({bar}, 0, {0, 1});
    EXPECT_NEAR(upright.max.y, 1.2f, 1e-4f) << "turned about its centre, then shifted";
    EXPECT_NEAR(upright.max.x, 0.05f, 1e-4f);
}

TEST(LookShapes, AFillReplacesEveryColour) {
    ShapeSpec s = Circle(0.1f);
    s.color = Color(1, 0, 0);
    Mesh mesh;
    TessellateShapes(mesh, {s}, 0, {}, Color(0, 0, 1));
    // The shape's own red must be gone from every vertex. Only the red, green and blue channels
    // are compared, so the test says nothing about alpha.
    for (const MeshVertex& v : mesh.vertices)
        EXPECT_EQ(Color(v.color.r, v.color.g, v.color.b), Color(0, 0, 1));
}

// A look read again (the next scene's) draws from the levels already tessellated; any change
// to what a part draws tessellates it anew.
TEST(LookShapes, APartReadAgainTakesTheLevelsAlreadyMade) {
    auto part = [](float radius, float grow) {
        PartSpec p;
        p.name = "body";
        p.shapes = {Circle(radius)};
        p.grow = grow;
        return p;
    };
    // Two separate lists with equal contents, as two readings of one file give. A match between
    // them must come from what the parts draw, not from the part being the same object.
    std::vector<PartSpec> first{part(0.31f, 0)}, again{part(0.31f, 0)};
    auto levels = first[0].BuildLevels(first);
    EXPECT_EQ(again[0].BuildLevels(again), levels);
    // Compares the pointers: the very same mesh is shared, not an equal one built twice.
    EXPECT_EQ(again[0].BuildMesh(again).get(), first[0].BuildMesh(first).get());

    // Each list changes one input, the radius or the grow. A lookup that left either out would
    // hand back the old levels, and an edited look would go on showing its former shape.
    std::vector<PartSpec> bigger{part(0.32f, 0)}, grown{part(0.31f, 0.01f)};
    EXPECT_NE(bigger[0].BuildLevels(bigger), levels);
    EXPECT_NE(grown[0].BuildLevels(grown), levels);
    EXPECT_GT(bigger[0].BuildMesh(bigger)->Bounds().Size().x,
              first[0].BuildMesh(first)->Bounds().Size().x);
}

// One small file exercises the ways a part is described: with its own shapes, with shapes borrowed
// through shapesOf, and with a component and its settings. What the file leaves out must keep its
// default.
TEST(LookData, ReadsPartsWithTheirRolesComponentsAndSettings) {
    auto data = SceneData::LoadText(R"(
[[Looks.characters]]
name = "Probe"
[[Looks.characters.player.parts]]
name = "body"
role = "PlayerMain"
shapes = [{ kind = "circle", radius = 0.2, color = "#ff0000" }]
[[Looks.characters.player.parts]]
name = "rim"
shapesOf = "body"
grow = 0.03
fill = "#ffffff"
role = "PlayerOutline"
order = -10
[[Looks.characters.player.parts]]
name = "arm"
parent = "body"
component = "Tentacle"
count = 3
step = [0.1, 0.0]
settings = { verticalMoveRange = [0.0, 0.05] }
[Looks.characters.enemy]
rotation = 180.0
)",
                                    "looks.toml");
    ASSERT_TRUE(data) << data.error();
    LookData looks;
    ASSERT_TRUE(Apply(*data, "Looks", looks));
    // Applying reads the keys it knows; this second step then fails if a key in the text was never
    // read, which is how misspelt ones come to light.
    ASSERT_TRUE(data->CheckAllUsed());
    ASSERT_EQ(looks.characters.size(), 1u);
    const LookSpec& player = looks.characters[0].player;
    ASSERT_EQ(player.parts.size(), 3u);
    EXPECT_EQ(player.parts[1].role, LookRole::PlayerOutline);
    EXPECT_EQ(player.parts[1].shapesOf, "body");
    EXPECT_EQ(player.parts[2].component, LookComponent::Tentacle);
    EXPECT_EQ(player.parts[2].count, 3);
    // The settings are a variant whose type follows the part's component. get_if gives null when
    // it holds another type, so the assertion has to come before the range is read.
    auto* tentacle = std::get_if<TentacleSettings>(&player.parts[2].settings);
    ASSERT_NE(tentacle, nullptr);
    EXPECT_EQ(tentacle->verticalMoveRange, (FloatRange{0, 0.05f}));
    EXPECT_EQ(tentacle->verticalMoveTimeRange, (FloatRange{0.6f, 1.4f})) << "unset: the default";
    EXPECT_EQ(looks.characters[0].enemy.rotation, 180.0f);
    // The text has no table for the bit at all, so its look keeps the default layer.
    EXPECT_EQ(looks.bit.layer, "Pickups");
}

struct BadLook {
    // Also becomes part of the test's name, so it must be unique in the list and made of letters
    // and digits.
    const char* name;
    const char* part;  // TOML lines of one part after its name
    const char* where; // in the message
};
// Test listings show the case's name, not its bytes.
void PrintTo(const BadLook& bad, std::ostream* out) {
    *out << bad.name;
}

class LookDataErrors : public testing::TestWithParam<BadLook> {};

// Adds the faulty lines to a second part that follows a valid one. Parts are counted from 0, so
// the messages speak of parts[1], and "body" is there as the one earlier part a name could refer
// to.
TEST_P(LookDataErrors, NameTheKeyAndTheRule) {
    std::string text = "[[Looks.characters]]\nname = \"Probe\"\n"
                       "[[Looks.characters.player.parts]]\nname = \"body\"\n"
                       "[[Looks.characters.player.parts]]\nname = \"part\"\n";
    text += GetParam().part;
    auto data = SceneData::LoadText(text, "looks.toml");
    ASSERT_TRUE(data) << data.error();
    LookData looks;
    auto applied = Apply(*data, "Looks", looks);
    // A bad value stops Apply, while a key nobody reads shows up afterwards in CheckAllUsed.
    // Taking whichever error comes first lets one test serve both kinds.
    Result<void> checked = applied ? data->CheckAllUsed() : applied;
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find(GetParam().where), std::string::npos) << checked.error();
}

// Neither "tail" nor "nose" is in the text, so a name that does not exist gets the same message as
// one that comes too late. OddPoints gives three numbers, which leaves an x without its y.
// ZeroLegTime has a valid upper value, so the lower one alone must be enough for refusal. The last
// case uses a setting that a Mouth does not have.
INSTANTIATE_TEST_SUITE_P(
    Looks, LookDataErrors,
    testing::Values(
        BadLook{"UnknownRole", "role = \"Hero\"\n", "player.parts[1].role: must name a look role"},
        BadLook{"LaterParent", "parent = \"tail\"\n", "parts[1].parent: must name an earlier part"},
        BadLook{"MissingShapesOf", "shapesOf = \"nose\"\n",
                "parts[1].shapesOf: must name an earlier"},
        BadLook{"OddPoints", "shapes = [{ kind = \"polygon\", points = [0.0, 0.0, 1.0] }]\n",
                "points: must be x, y pairs"},
        BadLook{"UnknownKind", "shapes = [{ kind = \"blob\" }]\n", "kind"},
        BadLook{"ZeroLegTime", "component = \"Glitch\"\nsettings = { eyeTimeRange = [0.0, 0.2] }\n",
                "settings.eyeTimeRange: both values must be above 0"},
        BadLook{"SettingOfAnotherPart", "component = \"Mouth\"\nsettings = { eyeRange = 1.0 }\n",
                "eyeRange"}),
    [](const auto& info) { return std::string(info.param.name); });

// Other parts refer to a part by name through parent and shapesOf, so a repeated name would be
// ambiguous. The error is placed at the second of the two, parts[1].
TEST(LookData, TwoPartsOfOneNameAreRefused) {
    auto data = SceneData::LoadText("[[Looks.characters]]\nname = \"Probe\"\n"
                                    "[[Looks.characters.player.parts]]\nname = \"body\"\n"
                                    "[[Looks.characters.player.parts]]\nname = \"body\"\n",
                                    "looks.toml");
    LookData looks;
    auto applied = Apply(*data, "Looks", looks);
    ASSERT_FALSE(applied);
    EXPECT_NE(applied.error().find("parts[1].name: must differ"), std::string::npos)
        << applied.error();
}
} // namespace

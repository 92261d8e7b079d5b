// Drawing components and the scene renderer: sorting, visibility, shared materials, culling,
// the screen pass, letterboxing and a screenshot of a small scene.

#include "engine/render/SceneRenderer.hpp"
#include "RecordingDevice.hpp"
#include "TestPaths.hpp"
#include "engine/Log.hpp"
#include "engine/TestScene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/Fringe.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/TextRenderer.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// With the last argument false a square is 4 vertices and 2 triangles, and tests below count on
// both numbers.
std::shared_ptr<const Mesh> Square(float half = 0.5f) {
    auto m = std::make_shared<Mesh>();
    Shapes::FillRect(*m, Bounds2::FromMinMax({-half, -half}, {half, half}), Color::White(), false);
    return m;
}

// Distinct colours of the untextured vertices in the order they reached the device.
std::vector<Rgba8> ColourOrder(const RecordingDevice& device) {
    std::vector<Rgba8> out;
    // Compares only with the last colour kept, so a colour that comes back is listed again: a, a,
    // b, a gives a, b, a. Interleaved drawing therefore shows up in the result.
    for (const auto& call : device.calls)
        for (const RenderVertex& v : call.vertices)
            if (out.empty() || !(out.back() == v.color)) out.push_back(v.color);
    return out;
}

struct RenderScene : ::testing::Test {
    TestScene t;
    RecordingDevice device;
    SceneRenderer renderer;
    CameraComponent* camera = nullptr;

    void SetUp() override {
        // Listed from back to front: a drawable's place in this list outweighs its order number.
        renderer.layers.Set({"Background", "Cave", "Creatures", "Absorbed", "Effects", "UI"});
        camera = &t.scene->CreateNode("Camera").AddComponent<CameraComponent>();
        camera->background = {0.1f, 0.1f, 0.2f, 1};
    }
    // The renderers of one test share no mesh and get no material here, so the colour passed in is
    // what reaches the device.
    MeshRenderer& Add(const std::string& name, const std::string& layer, int order, Color color,
                      Vec2 at = {}) {
        Node& n = t.scene->CreateNode(name);
        n.position = Vec3(at);
        auto& r = n.AddComponent<MeshRenderer>(Square());
        r.SetLayer(layer);
        r.order = order;
        r.color = color;
        return r;
    }
    void Draw() { renderer.Render(device, *t.scene); }
};

// The layer wins over the order: "cave" at 100 still precedes the creatures, and "ui" at -5 still
// comes last. Among the creatures 1 goes before 2, and the two at 2 keep the order they were made
// in.
TEST_F(RenderScene, SortsByLayerThenOrderThenCreation) {
    const Color a{1, 0, 0, 1}, b{0, 1, 0, 1}, c{0, 0, 1, 1}, d{1, 1, 0, 1}, e{0, 1, 1, 1};
    Add("ui", "UI", -5, a);
    Add("creature late", "Creatures", 2, b);
    Add("creature first", "Creatures", 1, c);
    Add("cave", "Cave", 100, d);
    Add("creature tie", "Creatures", 2, e); // same order as "creature late": creation decides
    Draw();
    EXPECT_EQ(ColourOrder(device),
              (std::vector<Rgba8>{ToRgba8(d), ToRgba8(c), ToRgba8(b), ToRgba8(e), ToRgba8(a)}));
    EXPECT_EQ(renderer.stats().drawables, 5);
    // Nothing between the five squares changes texture or clip, so they can share one batch.
    EXPECT_EQ(renderer.stats().draw.batches, 1);
}

TEST_F(RenderScene, ChangingLayerMovesTheDrawable) {
    const Color a{1, 0, 0, 1}, b{0, 1, 0, 1};
    MeshRenderer& first = Add("a", "Creatures", 0, a);
    Add("b", "Creatures", 0, b);
    // With equal layer and order, creation would put a first. Moving it to "Absorbed", which is
    // listed after "Creatures", has to turn that round.
    first.SetLayer("Absorbed");
    Draw();
    EXPECT_EQ(ColourOrder(device), (std::vector<Rgba8>{ToRgba8(b), ToRgba8(a)}));
}

TEST_F(RenderScene, UnknownLayerIsLoggedAndDrawnFirst) {
    LogCapture log;
    const Color a{1, 0, 0, 1}, b{0, 1, 0, 1};
    Add("known", "Cave", 0, a);
    Add("stray", "Nowhere", 0, b);
    Draw();
    // The second frame meets the same unknown layer, so the count of 1 below fails if the warning
    // comes once per frame.
    Draw();
    EXPECT_EQ(ColourOrder(device), (std::vector<Rgba8>{ToRgba8(b), ToRgba8(a)}));
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings += line.text.find("Nowhere") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(RenderScene, InactiveOrHiddenDrawsNothing) {
    Node& parent = t.scene->CreateNode("parent");
    Node& child = parent.CreateChild("child");
    child.AddComponent<MeshRenderer>(Square());
    MeshRenderer& hidden = Add("hidden", "Cave", 0, Color::White());
    hidden.visible = false;
    MeshRenderer& off = Add("off", "Cave", 0, Color::White());
    off.node().SetActive(false);
    // The child stays active itself and must vanish through its parent, which makes a third way to
    // be hidden beside the visible flag and the node's own switch.
    parent.SetActive(false);
    Draw();
    EXPECT_EQ(renderer.stats().draw.triangles, 0);
    EXPECT_TRUE(device.calls.empty());
    parent.SetActive(true);
    Draw();
    // Two triangles are the child's square alone; "hidden" and "off" must stay out when the parent
    // returns.
    EXPECT_EQ(renderer.stats().draw.triangles, 2);
}

TEST_F(RenderScene, RecolouringASharedMaterialRecoloursEveryUser) {
    auto shade = std::make_shared<Material>();
    MeshRenderer& a = Add("a", "Creatures", 0, Color::White());
    MeshRenderer& b = Add("b", "Creatures", 1, {1, 1, 1, 0.5f}); // own tint on top
    MeshRenderer& other = Add("other", "Creatures", 2, Color::White());
    a.material = b.material = shade;
    other.material = std::make_shared<Material>();
    // Set after the renderers took the pointer, so the new colour arrives only if they share the
    // material and do not copy it.
    shade->color = {0, 0.5f, 1, 1};
    Draw();
    // The tint multiplies the material: 0.5 becomes 128 of 255, in green for both users and in
    // alpha for b alone. The third square has a material of its own and stays white.
    EXPECT_EQ(ColourOrder(device),
              (std::vector<Rgba8>{{0, 128, 255, 255}, {0, 128, 255, 128}, {255, 255, 255, 255}}));
}

TEST_F(RenderScene, DrawablesOutOfViewAreCulled) {
    Add("seen", "Cave", 0, Color::White());
    // At 48 px a unit the 270 px field shows about 2.8 units either side of the centre, so x = 100
    // is far outside.
    Add("far", "Cave", 0, Color::White(), {100, 0});
    Draw();
    EXPECT_EQ(renderer.stats().culled, 1);
    EXPECT_EQ(renderer.stats().draw.meshes, 1);
}

TEST_F(RenderScene, CameraNodeAndShakeMoveTheView) {
    Add("at origin", "Cave", 0, Color::White());
    camera->node().position = {1, 0, 0};
    camera->shakeOffset = {0.5f, 0};
    Draw();
    const Camera& used = renderer.camera();
    EXPECT_EQ(used.Center(), (Vec2{1.5f, 0}));
    // The square's centre lands left of the field's centre by 1.5 units.
    Bounds2 drawn;
    for (const RenderVertex& v : device.calls.at(0).vertices)
        drawn.Add(v.position);
    // 135 is half the field's width. At 48 px a unit the centre lands at 135 - 72 = 63.
    EXPECT_NEAR(drawn.Center().x, 135 - 1.5f * used.PixelsPerUnit(renderer.field()), 1e-3f);
}

TEST_F(RenderScene, ScreenSpaceDrawsAfterTheWorldInPixels) {
    MeshRenderer& ui = Add("button", "UI", 0, {1, 0, 0, 1}, {20, 30});
    ui.space = DrawSpace::Screen;
    Add("world", "Cave", 0, {0, 1, 0, 1});
    // The checks inside the callback would pass unseen if it were never called, hence the flag.
    bool passRan = false;
    renderer.screenPass = [&](DrawList& list, const PixelRect& field) {
        passRan = true;
        EXPECT_EQ(field, (PixelRect{0, 0, 270, 480}));
        EXPECT_EQ(list.stats().meshes, 2); // both already queued
    };
    Draw();
    EXPECT_TRUE(passRan);
    EXPECT_EQ(ColourOrder(device), (std::vector<Rgba8>{{0, 255, 0, 255}, {255, 0, 0, 255}}));
    // Screen space is pixels, y down, from the field's corner: the unit square spans 19.5..20.5.
    const auto& v = device.calls.at(0).vertices;
    // Both squares sit in the first call, the world's in vertices 0 to 3, so vertex 4 is the
    // button's first corner: (20 - 0.5, 30 - 0.5).
    EXPECT_EQ(v[4].position, (Vec2{19.5f, 29.5f}));
}

TEST_F(RenderScene, WorldTextIsBakedAtItsScreenSize) {
    auto& text = t.scene->CreateNode("score").AddComponent<TextRenderer>("+12", 0.5f);
    float ppu = camera->ToCamera().PixelsPerUnit({0, 0, 270, 480}); // 48 px a unit
    Draw();
    // 0.5 units at 48 px a unit gives 24 px.
    EXPECT_EQ(text.bakedPixels(), static_cast<int>(std::lround(0.5f * ppu)));
    Bounds2 b = text.WorldBounds();
    EXPECT_NEAR(b.Center().x, 0, 1e-3f); // centred on the node
    EXPECT_NEAR(b.Center().y, 0, 1e-3f);
    // A steady tween keeps the glyphs; once it rests, they are baked afresh.
    text.node().scale = {1.1f, 1.1f, 1};
    Draw();
    // This is the first frame at the new scale, so the 24 px glyphs are still in use.
    EXPECT_EQ(text.bakedPixels(), 24);
    Draw();
    Draw();
    // The scale held still for two more frames, so the text is baked at 24 * 1.1 = 26.4, rounded
    // to 26.
    EXPECT_EQ(text.bakedPixels(), 26);
}

std::string OutputPath(const std::string& name) {
    return (std::filesystem::path(BitcaveBinary()).parent_path() / name).string();
}

TEST(SceneScreenshot, SmallSceneWithLetterbox) {
    TestScene t;
    SceneRenderer renderer;
    renderer.layers.Set({"Background", "Cave", "Creatures", "Absorbed", "Effects", "UI"});
    SoftwareRasterizer device(320, 480); // wider than the field: bars left and right
    // A 480 px high field at this aspect is 270 wide, which leaves 50 px of the 320, a bar of 25
    // on each side.
    device.SetFieldAspect(270.0f / 480.0f);

    auto& cam = t.scene->CreateNode("Camera").AddComponent<CameraComponent>();
    cam.background = HsvToRgb(0.58f, 0.45f, 0.22f);
    auto rock = std::make_shared<Material>();
    rock->color = HsvToRgb(0.58f, 0.35f, 0.55f);

    // A grid-built wall band with an edge fringe, like the cave's mesh.
    auto cave = std::make_shared<Mesh>();
    const int cols = 12;
    for (int i = 0; i <= cols; ++i) {
        // Thirteen columns run from -2.8 to 2.8, almost the full width in view. Each adds a bottom
        // vertex at index 2i and a top one at 2i + 1.
        float x = -2.8f + i * 5.6f / cols, h = 0.6f + 0.35f * std::sin(i * 1.3f);
        cave->AddVertex({x, -5.2f}, Color::White());
        cave->AddVertex({x, -5 + h + 1.2f}, Color::White());
    }
    for (uint32_t i = 0; i < cols; ++i) {
        // Two triangles per cell, split from bottom left to top right: cell 0 gives 0, 2, 3 and 0,
        // 3, 1.
        cave->AddTriangle(2 * i, 2 * i + 2, 2 * i + 3);
        cave->AddTriangle(2 * i, 2 * i + 3, 2 * i + 1);
    }
    // Comes after the last triangle, so that the fringe follows the outline of the finished band.
    AddEdgeFringe(*cave);
    auto& caveRenderer = t.scene->CreateNode("Cave").AddComponent<MeshRenderer>(cave, rock);
    caveRenderer.SetLayer("Cave");

    auto body = std::make_shared<Mesh>();
    Shapes::FillRadialGradient(*body, {0, 0}, 0.5f, {1, 1, 1, 1}, {0.9f, 0.8f, 0.3f, 1});
    // The black dot lies about 0.22 from the middle with radius 0.08, so it leaves the centre
    // pixel, read below, uncovered.
    Shapes::FillCircle(*body, {0.18f, 0.12f}, 0.08f, Color::Black());
    Node& player = t.scene->CreateNode("Player");
    player.position = {0, 1, 0};
    player.rotation = 20;
    auto& playerRenderer = player.AddComponent<MeshRenderer>(body);
    playerRenderer.SetLayer("Creatures");

    auto bit = std::make_shared<Mesh>();
    Shapes::FillRoundedRect(*bit, Bounds2::FromMinMax({-0.15f, -0.15f}, {0.15f, 0.15f}), 0.05f,
                            Color::White());
    for (int i = 0; i < 5; ++i) {
        Node& n = t.scene->CreateNode("Bit");
        n.position = {-2.0f + i, -0.5f + 0.3f * (i % 2), 0};
        n.rotation = 45;
        auto& r = n.AddComponent<MeshRenderer>(bit, rock);
        r.SetLayer("Creatures");
        // Factors above 1 brighten the shared rock colour for the bits alone. Its largest channel
        // is 0.55, so the product stays below 1.
        r.color = {1.4f, 1.4f, 1.2f, 1};
    }
    auto& score = t.scene->CreateNode("ScoreText").AddComponent<TextRenderer>("+12", 0.45f);
    score.node().position = {0, 2, 0};
    score.style = FontStyle::Bold;
    score.SetLayer("Effects");

    auto& label = t.scene->CreateNode("Best").AddComponent<TextRenderer>("Best 987", 22);
    label.space = DrawSpace::Screen;
    // Screen space counts from the field's corner and not the window's, so 135 is the middle of
    // the 270 px field despite the bars.
    label.node().position = {135, 40, 0};
    label.style = FontStyle::SmallCaps;
    label.SetLayer("UI");

    renderer.Render(device, *t.scene);
    ASSERT_TRUE(WriteFramePng(device, OutputPath("render_scene.png")));

    const PixelImage& img = device.frame();
    PixelRect field = renderer.field();
    EXPECT_EQ(field, (PixelRect{25, 0, 270, 480}));
    EXPECT_EQ(img.At(5, 240), ToRgba8(Color::Black()));            // bar
    // About (-2.7, 1.9) in world units, a spot that the cave, player, bits and texts all leave
    // free.
    EXPECT_EQ(img.At(field.x + 5, 150), ToRgba8(cam.background));  // open water
    Vec2 onPlayer = renderer.camera().WorldToPixel({0, 1}, field); // body over everything
    Rgba8 centre = img.At(int(onPlayer.x), int(onPlayer.y));
    // The sampled pixel need not sit exactly on the centre, and blue falls towards 0.3 at the rim,
    // so a little less than 255 is accepted.
    EXPECT_GE(std::min({centre.r, centre.g, centre.b}), 245); // white heart of the gradient
    // The band reaches from -5.2 to about -2.85 at x = 0, so this point is well inside, away from
    // the fringe.
    Vec2 inRock = renderer.camera().WorldToPixel({0, -4.8f}, field);
    EXPECT_EQ(img.At(int(inRock.x), int(inRock.y)), ToRgba8(rock->color));
    // Cave, player, five bits and two texts.
    EXPECT_EQ(renderer.stats().drawables, 9);
}

} // namespace

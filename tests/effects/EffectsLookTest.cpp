// Renders the effects over a dark cave, headless, into contact sheets in the build folder
// (effects_world.png, effects_icons.png, effects_frame.png) for a person to look at, and
// checks that each effect shows bright and is gone when it should be.

#include "EffectsScene.hpp"
#include "TestPaths.hpp"
#include "engine/Random.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "game/effects/PopupIcon.hpp"
#include "game/flow/GameView.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
constexpr int kWidth = 540, kHeight = 960, kTile = 270;

std::string OutputPath(const std::string& name) {
    return (std::filesystem::path(BitcaveBinary()).parent_path() / name).string();
}

// A patch of the cave: rock at the sides with a lighter rim, and a few creatures.
void BuildCave(Scene& scene) {
    auto rock = std::make_shared<Mesh>();
    auto rim = std::make_shared<Mesh>();
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec2> wall;
        for (int i = 0; i <= 20; ++i) {
            float y = -5.2f + i * 0.52f;
            wall.push_back({side * (2.15f + 0.25f * std::sin(y * 1.7f + side)), y});
        }
        std::vector<Vec2> poly = wall;
        poly.push_back({side * 3.0f, 5.2f});
        poly.push_back({side * 3.0f, -5.2f});
        Shapes::FillPolygon(*rock, poly, Color::White());
        Shapes::StrokePolyline(*rim, wall, 0.05f, Color::White());
    }
    auto addMesh = [&](const char* name, std::shared_ptr<Mesh> mesh, Color color, int order) {
        auto& r = scene.CreateNode(name).AddComponent<MeshRenderer>(std::move(mesh));
        r.color = color;
        r.SetLayer("Cave");
        r.order = order;
    };
    addMesh("Rock", rock, {0.11f, 0.11f, 0.12f, 1}, 0);
    addMesh("Rim", rim, {0.42f, 0.42f, 0.45f, 1}, 1);
    auto disc = [&](Vec2 at, float radius, Color color) {
        auto mesh = std::make_shared<Mesh>();
        Shapes::FillCircle(*mesh, {}, radius, color);
        Node& n = scene.CreateNode("Creature");
        n.position = {at.x, at.y, 0};
        n.AddComponent<SpriteRenderer>(mesh).SetLayer("Creatures");
    };
    disc({-1.2f, -0.9f}, 0.25f, {0.95f, 0.95f, 0.95f, 1});
    disc({1.3f, -0.8f}, 0.25f, {0.95f, 0.95f, 0.95f, 1});
    disc({0.4f, 3.6f}, 0.1f, {0.95f, 0.95f, 0.95f, 1});
}

// The hue panel as the interface will draw it: a tint over the whole field.
MeshRenderer& BuildTint(Scene& scene) {
    auto mesh = std::make_shared<Mesh>();
    Shapes::FillRect(*mesh, Bounds2::FromMinMax({0, 0}, {float(kWidth), float(kHeight)}),
                     Color::White(), false);
    auto& r = scene.CreateNode("Tint").AddComponent<MeshRenderer>(mesh);
    r.space = DrawSpace::Screen;
    r.SetLayer("Overlay");
    return r;
}

struct Sheet {
    PixelImage image;
    Sheet(int columns, int rows, int tileW, int tileH) {
        image.width = columns * tileW;
        image.height = rows * tileH;
        image.rgba.assign(size_t(image.width) * image.height * 4, 40);
    }
    // Copies the frame's rectangle at (x, y) of size w x h to the sheet at (dx, dy).
    void Paste(const PixelImage& frame, int x, int y, int w, int h, int dx, int dy) {
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                int sx = std::clamp(x + col, 0, frame.width - 1);
                int sy = std::clamp(y + row, 0, frame.height - 1);
                const uint8_t* s = &frame.rgba[(size_t(sy) * frame.width + sx) * 4];
                uint8_t* d = &image.rgba[(size_t(dy + row) * image.width + dx + col) * 4];
                std::copy(s, s + 4, d);
            }
    }
};

// The brightest grey level in a rectangle of the frame.
int Brightest(const PixelImage& frame, int x, int y, int w, int h) {
    int best = 0;
    for (int row = std::max(0, y); row < std::min(frame.height, y + h); ++row)
        for (int col = std::max(0, x); col < std::min(frame.width, x + w); ++col) {
            Rgba8 p = frame.At(col, row);
            best = std::max(best, std::min({int(p.r), int(p.g), int(p.b)}));
        }
    return best;
}
// The strongest channel of the brightest pixel in a box: gold counts as bright too.
int Strongest(const PixelImage& frame, int x, int y, int w, int h) {
    int best = 0;
    for (int row = std::max(0, y); row < std::min(frame.height, y + h); ++row)
        for (int col = std::max(0, x); col < std::min(frame.width, x + w); ++col) {
            Rgba8 p = frame.At(col, row);
            best = std::max(best, std::max({int(p.r), int(p.g), int(p.b)}));
        }
    return best;
}
// The cave, a camera with the round's background, the tinted panel and a renderer.
struct LookStage {
    CameraComponent* camera = nullptr;
    Image panel;
    SoftwareRasterizer device{kWidth, kHeight};
    SceneRenderer renderer;

    explicit LookStage(EffectsScene& t) {
        BuildCave(*t.scene);
        camera = &t.scene->CreateNode("Camera").AddComponent<CameraComponent>();
        camera->orthographicSize = 5;
        t.colorMaster->mainCamera = camera;
        t.colorMaster->huePanel = &panel;
        t.colorMaster->panelHue = 200;
        t.colorMaster->SetPanelHue();
        camera->background = t.colorMaster->backgroundShadeGroup.shade; // as during a round
        BuildTint(*t.scene).color = panel.color;
        renderer.layers.Set(GameDrawingLayers());
    }
    Result<PixelImage> Shoot(const Scene& scene) {
        renderer.Render(device, scene);
        auto pixels = device.ReadPixels();
        device.EndFrame();
        return pixels;
    }
};
} // namespace

TEST(EffectsLook, BurstsAndTextsShowBrightAndBriefly) {
    Random::Seed(3);
    EffectsScene t;
    LookStage stage(t);
    SceneRenderer& renderer = stage.renderer;

    // The four world effects side by side; where each one's tile is centred.
    const Vec2 spots[] = {{-1.2f, 2.2f}, {1.2f, 2.2f}, {-1.2f, -0.9f}, {1.2f, -0.9f}};
    t.effects->RequestDigitize(spots[0], 0, 0.5f);
    auto bodyMesh = std::make_shared<Mesh>();
    Shapes::FillCircle(*bodyMesh, {}, 0.25f, Color::White());
    Node& crashed = t.scene->CreateNode("Crashed");
    crashed.SetActive(false);
    auto& body = crashed.AddComponent<SpriteRenderer>(bodyMesh);
    t.effects->RequestDigitalExplosion(spots[1], 20, &body);
    // Texts rise where the player is: over its creature.
    t.effects->RequestScoreText(spots[2], 3);
    t.effects->RequestMultiplierText(spots[3], 4);

    const int moments[] = {1, 4, 9, 16, 30, 60};
    const int momentCount = int(std::size(moments));
    Sheet world(4, momentCount, kTile, kTile);
    int frame = 0;
    std::vector<std::array<int, 4>> brightness;
    for (int m = 0; m < momentCount; ++m) {
        while (frame < moments[m]) {
            t.Frame();
            ++frame;
        }
        auto pixels = stage.Shoot(*t.scene);
        ASSERT_TRUE(pixels) << pixels.error();
        std::array<int, 4> bright{};
        for (int i = 0; i < 4; ++i) {
            Vec2 c = renderer.camera().WorldToPixel(spots[i], renderer.field());
            int x = int(c.x) - kTile / 2, y = int(c.y) - kTile / 2;
            world.Paste(*pixels, x, y, kTile, kTile, i * kTile, m * kTile);
            bright[i] = Brightest(*pixels, x + 60, y + 60, kTile - 120, kTile - 120);
        }
        brightness.push_back(bright);
        if (frame == 9) { ASSERT_TRUE(WritePng(OutputPath("effects_frame.png"), *pixels)); }
    }
    ASSERT_TRUE(WritePng(OutputPath("effects_world.png"), world.image));

    // Bright while they play: the bursts at once, the texts once they have stretched in.
    EXPECT_GT(brightness[1][0], 180);
    EXPECT_GT(brightness[1][1], 180);
    EXPECT_GT(brightness[3][2], 180);
    EXPECT_GT(brightness[3][3], 180);
    // Short-lived: after a second (frame 60) the bursts have gone and the texts are leaving.
    EXPECT_LT(brightness[5][0], 150); // the cave's rim is the brightest left
    EXPECT_LT(brightness[5][1], 150);
}

TEST(EffectsLook, APurchaseBurstFliesUpAndFallsAway) {
    Random::Seed(4);
    EffectsScene t;
    LookStage stage(t);
    const Bounds2 button = Bounds2::FromMinMax({170, 830}, {370, 890});
    t.effects->PopupIconBurst(PopupIconType::Purchase, button);
    const int moments[] = {6, 20, 40, 90};
    Sheet icons(int(std::size(moments)), 1, kWidth, kHeight);
    int frame = 0, column = 0;
    std::vector<int> upper; // brightest in the upper half of the field
    for (int moment : moments) {
        while (frame < moment) {
            t.Frame();
            ++frame;
        }
        auto pixels = stage.Shoot(*t.scene);
        ASSERT_TRUE(pixels) << pixels.error();
        icons.Paste(*pixels, 0, 0, kWidth, kHeight, column++ * kWidth, 0);
        upper.push_back(Strongest(*pixels, 100, 160, 340, 320)); // above the creatures (gold)
    }
    ASSERT_TRUE(WritePng(OutputPath("effects_icons.png"), icons.image));
    EXPECT_GT(upper[1], 200); // thrown well up the screen
    for (auto* icons : {&t.effects->bitPopupIcons, &t.effects->starPopupIcons})
        for (PopupIcon* icon : *icons) {
            const Color& c = icon->node().GetComponent<SpriteRenderer>()->color;
            EXPECT_GT(c.r - c.b, 0.4f) << "gold, like the Bits";
        }
    EXPECT_LT(upper[3], 150); // and fallen out of it again
}

// bitcave_icons OUTDIR [SCENE]: the browser build's home-screen icons and theme colours,
// drawn by the game's own renderer from its looks (the first character on the theme's dark
// background under a tint of its hue panel, two Bits beside it). Writes icon-N.png (full bleed)
// for the page, the home screen and the loading screen (112 and 224: its size at one and two
// pixels a point), maskable-N.png (the same art drawn smaller, wholly inside the middle circle
// of 80 % that every launcher's mask keeps; checked pixel by pixel) and theme.json with the
// page's theme and background colours.

#include "engine/Engine.hpp"
#include "engine/FileWrite.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/creatures/Creature.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/looks/Looks.hpp"
#include "game/theme/ColorMaster.hpp"
#include "platform/HeadlessRenderDevice.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace {
constexpr float kHue = 190; // degrees: the brand's hue, one the theme drifts through
constexpr int kSizes[] = {48, 112, 180, 192, 224, 512};
constexpr int kMaskableSizes[] = {192, 512};
constexpr float kFullBleedView = 0.52f; // half the icon's side, in world units
constexpr float kMaskableView = 0.72f;  // the Bits' outer edges inside the safe circle
constexpr float kSafeRadius = 0.4f;     // of the side: the circle a maskable icon keeps

// The first pixel outside the safe circle that is not the background, or none.
std::optional<std::pair<int, int>> OutsideSafeCircle(const PixelImage& image, Color background) {
    const float centre = 0.5f * float(image.width), radius = kSafeRadius * float(image.width);
    const Rgba8 bg = ToRgba8(background);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float dx = float(x) + 0.5f - centre, dy = float(y) + 0.5f - centre;
            if (dx * dx + dy * dy <= radius * radius) continue;
            Rgba8 p = image.At(x, y);
            auto near = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= 2; };
            if (!near(p.r, bg.r) || !near(p.g, bg.g) || !near(p.b, bg.b))
                return std::make_pair(x, y);
        }
    return std::nullopt;
}

std::string Hex(Color c) {
    char text[8];
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

void PlaceCreature(Scene& scene, Vec2 at, float scale, float rotation, void (*build)(Node&, int),
                   int character) {
    Node& node = scene.CreateNode("creature");
    node.position = Vec3(at, 0);
    node.rotation = rotation;
    node.scale = {scale, scale, 1};
    node.AddComponent<Creature>().moves = false; // held still, no creature master behind it
    build(node.CreateChild("body"), character);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bitcave_icons OUTDIR [SCENE]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    auto data = SceneData::LoadFile(argc == 3 ? argv[2] : DefaultSceneFile());
    if (!data) {
        std::fprintf(stderr, "bitcave_icons: %s\n", data.error().c_str());
        return 2;
    }
    if (auto r = ValidateSceneFile(*data); !r) {
        std::fprintf(stderr, "bitcave_icons: %s\n", r.error().c_str());
        return 2;
    }

    Engine engine;
    engine.RegisterScene("Icons", [](Scene&) {});
    Scene& scene = engine.LoadSceneNow(0);
    (void)LookBook::Of(scene).Read(*data); // checked above
    Node& themeNode = scene.CreateNode("theme");
    ColorMaster& theme = themeNode.AddComponent<ColorMaster>();
    if (auto r = Apply(*data, "ColorMaster", theme); !r) {
        std::fprintf(stderr, "bitcave_icons: %s\n", r.error().c_str());
        return 2;
    }
    // The dark shade under the hue panel, as the menus show it.
    const Color tint = HsvToRgb(kHue / 360, theme.panelSaturation / 100, 1);
    const Color background =
        LerpColor(theme.backgroundShadeGroup.shade, tint, theme.panelAlpha / 100).WithAlpha(1);

    Node& cameraNode = scene.CreateNode("camera");
    auto& camera = cameraNode.AddComponent<CameraComponent>();
    camera.background = background;
    PlaceCreature(scene, {0.02f, -0.04f}, 1.0f, -18, BuildPlayerLook, 0);
    PlaceCreature(
        scene, {0.34f, 0.3f}, 0.34f, 0, [](Node& b, int) { BuildBitLook(b); }, 0);
    PlaceCreature(
        scene, {-0.33f, -0.34f}, 0.26f, 0, [](Node& b, int) { BuildBitLook(b); }, 0);

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    auto draw = [&](int size, float view, const std::string& name) -> Result<PixelImage> {
        camera.orthographicSize = view;
        HeadlessRenderDevice device(size, size);
        renderer.Render(device, scene);
        if (auto r = device.SavePng((out / name).string()); !r) return MakeError(r.error());
        return device.frame();
    };
    for (int size : kSizes)
        if (auto r = draw(size, kFullBleedView, "icon-" + std::to_string(size) + ".png"); !r) {
            std::fprintf(stderr, "bitcave_icons: %s\n", r.error().c_str());
            return 1;
        }
    for (int size : kMaskableSizes) {
        const std::string name = "maskable-" + std::to_string(size) + ".png";
        auto image = draw(size, kMaskableView, name);
        if (!image) {
            std::fprintf(stderr, "bitcave_icons: %s\n", image.error().c_str());
            return 1;
        }
        if (auto at = OutsideSafeCircle(*image, background)) {
            std::fprintf(stderr,
                         "bitcave_icons: %s: the art reaches %d,%d, outside the safe circle\n",
                         name.c_str(), at->first, at->second);
            return 1;
        }
    }
    const std::string json =
        "{\"theme\": \"" + Hex(background) + "\", \"background\": \"" + Hex(background) + "\"}\n";
    if (auto r = ReplaceFile((out / "theme.json").string(), json); !r) {
        std::fprintf(stderr, "bitcave_icons: %s\n", r.error().c_str());
        return 1;
    }
    std::printf("icons: %s\n", out.c_str());
    return 0;
}

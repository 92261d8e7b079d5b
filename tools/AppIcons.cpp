// bitcave_icons OUTDIR [SCENE]: the browser build's home-screen icons and theme colours,
// drawn by the game's own renderer from its looks (the first character on the theme's dark
// background under a tint of its hue panel, two Bits beside it). Writes icon-48/180/192/512.png
// (full bleed, the creature inside the middle 60 %, so launchers may mask them to any shape)
// and theme.json with the page's theme and background colours.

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
#include <filesystem>
#include <string>

namespace {
constexpr float kHue = 190; // degrees: the brand's hue, one the theme drifts through
constexpr int kSizes[] = {48, 180, 192, 512};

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
    camera.orthographicSize = 0.52f;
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
    for (int size : kSizes) {
        HeadlessRenderDevice device(size, size);
        renderer.Render(device, scene);
        std::string path = (out / ("icon-" + std::to_string(size) + ".png")).string();
        if (auto r = device.SavePng(path); !r) {
            std::fprintf(stderr, "bitcave_icons: %s\n", r.error().c_str());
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

// Threats read at a glance in every theme, close up and at a phone's size: each enemy's
// silhouette edge stands 3:1 off the cave floor, Bits and Energy read off the floor too and apart
// from each other and the enemies, sampled over every hue the colour master drifts through and
// both of its shade sets. The looks' themed roles take the theme's shared materials, so
// recolouring reaches them.

#include "LookScene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookData.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/looks/Looks.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/ColourVision.hpp"
#include "theme/Contrast.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

// What a look draws over a floor, as the eye picks it out.
struct LookPixels {
    std::vector<Color> edge; // the silhouette's outer band, 2 to 4 pixels in from the floor
    std::vector<Color> body; // everything drawn
};

class ThreatContrast : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        data_ = SceneData::LoadFile(DefaultSceneFile());
        ASSERT_TRUE(data_) << data_.error();
        auto checked = ValidateSceneFile(*data_);
        ASSERT_TRUE(checked) << checked.error();
    }
    static inline Result<SceneData> data_ = MakeError("not loaded");
    static SceneData* Shipped() { return data_ ? &*data_ : nullptr; }

    LookScene s{Shipped()};
    ColorMaster* colorMaster = nullptr;
    CameraComponent* camera = nullptr;

    void SetUp() override {
        Node& cameraNode = s.scene->CreateNode("camera");
        camera = &cameraNode.AddComponent<CameraComponent>();
        camera->orthographicSize = 0.5f;           // a unit across 192 pixels, as on a phone
        Node& themeNode = s.Asleep("ColorMaster"); // the scene's values before it wakes
        colorMaster = &themeNode.AddComponent<ColorMaster>();
        ASSERT_TRUE(Apply(*data_, "ColorMaster", *colorMaster));
        LookScene::Wake(themeNode);
        colorMaster->mainCamera = camera;
        colorMaster->Setup(); // binds the looks' roles to the theme
    }

    // Every floor the theme can show: its background shade, and the shade the round-start
    // transition leaves (its last step falls short of the end).
    std::vector<Color> Floors() const {
        Color main = colorMaster->mainShadeGroup.shade;
        Color background = colorMaster->backgroundShadeGroup.shade;
        return {background, LerpColor(main, background, 0.94f)};
    }
    // Every hue panel the drifting hue can show.
    std::vector<Color> Panels() const {
        std::vector<Color> panels;
        for (int hue = 0; hue < 360; hue += 3)
            panels.push_back(HsvToRgb(float(hue) / 360, colorMaster->panelSaturation / 100,
                                      colorMaster->panelVisibility / 100)
                                 .WithAlpha(colorMaster->panelAlpha / 100));
        return panels;
    }

    // pixelsPerUnit: 192 as in the looks sheet's close-ups, about 78 as a 540 x 960 phone shows
    // a round.
    LookPixels Draw(const std::function<void(Node&)>& build, Color floor, bool hideHalo,
                    float pixelsPerUnit = 192) {
        LookScene look{Shipped()}; // its own scene, sharing this theme's materials
        LookBook& book = LookBook::Of(*look.scene);
        book.materials = LookBook::Of(*s.scene).materials;
        Node& cameraNode = look.scene->CreateNode("camera");
        auto& cam = cameraNode.AddComponent<CameraComponent>();
        cam.orthographicSize = 96 / pixelsPerUnit;
        cam.background = floor;
        Node* body = nullptr;
        look.Holder(body);
        build(*body);
        if (hideHalo)
            for (Node* n : body->children())
                if (n->name == "halo") n->SetActive(false);
        SoftwareRasterizer device(192, 192);
        SceneRenderer renderer;
        renderer.layers.Set(GameDrawingLayers());
        renderer.Render(device, *look.scene);
        auto pixels = device.ReadPixels();
        const int w = pixels->width, h = pixels->height;
        Rgba8 ground = pixels->At(0, 0);
        auto isFloor = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return true;
            Rgba8 p = pixels->At(x, y);
            return p.r == ground.r && p.g == ground.g && p.b == ground.b;
        };
        LookPixels out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (isFloor(x, y)) continue;
                Rgba8 p = pixels->At(x, y);
                Color c(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f);
                out.body.push_back(c);
                int nearest = 99; // pixels to the nearest floor, in a small window
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx)
                        if (isFloor(x + dx, y + dy))
                            nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
                if (nearest >= 2 && nearest <= 4) out.edge.push_back(c);
            }
        return out;
    }
};

double MedianContrast(const std::vector<Color>& pixels, const Color& floor, const Color& panel) {
    std::vector<double> c;
    c.reserve(pixels.size());
    Color ground = Over(floor, panel);
    for (const Color& p : pixels)
        c.push_back(Contrast(Over(p, panel), ground));
    if (c.empty()) return 0;
    std::nth_element(c.begin(), c.begin() + long(c.size() / 2), c.end());
    return c[c.size() / 2];
}

Color Mean(const std::vector<Color>& pixels) {
    double r = 0, g = 0, b = 0;
    for (const Color& p : pixels)
        r += p.r, g += p.g, b += p.b;
    double n = pixels.empty() ? 1 : double(pixels.size());
    return Color(float(r / n), float(g / n), float(b / n));
}

// The lighter half of a look's pixels: its colour as the eye picks it out, without its ink.
std::vector<Color> Lit(std::vector<Color> pixels) {
    std::sort(pixels.begin(), pixels.end(),
              [](const Color& a, const Color& b) { return Luminance(a) > Luminance(b); });
    pixels.resize(pixels.size() / 2);
    return pixels;
}

float HueDistance(const Color& a, const Color& b) {
    float ha, sa, va, hb, sb, vb;
    RgbToHsv(a, ha, sa, va);
    RgbToHsv(b, hb, sb, vb);
    float d = std::fabs(ha - hb) * (ha > 1.5f || hb > 1.5f ? 1.0f : 360.0f);
    return std::min(d, 360 - d);
}

// The worst median contrast of `pixels` against `floor` over every hue panel.
struct Worst {
    double contrast = 1e9;
    int hue = 0;
};

TEST_F(ThreatContrast, EnemiesBitsAndEnergyStandOffTheFloorInEveryTheme) {
    const auto& characters = LookBook::Of(*s.scene).looks.characters;
    ASSERT_FALSE(characters.empty());
    for (float pixelsPerUnit : {192.0f, 78.0f})
        for (bool recoloured : {false, true}) {
            if (recoloured) colorMaster->UpdateColours(); // the theme's computed greys
            const std::string at = " at " + std::to_string(int(pixelsPerUnit)) + " px";
            const std::string how = recoloured ? ", recoloured" : "";
            for (const Color& floor : Floors()) {
                auto report = [&](const std::string& name, const Worst& worst) {
                    EXPECT_GE(worst.contrast, 3.0)
                        << name << how << ": " << worst.contrast << ":1 at hue " << worst.hue;
                    std::printf("  %-24s worst %.2f:1 (hue %3d, floor %.2f%s)\n", name.c_str(),
                                worst.contrast, worst.hue, floor.r, how.c_str());
                };
                // The danger rim's material follows the hue: drawn again at every 30 degrees.
                std::vector<Color> rims(characters.size());
                for (size_t c = 0; c < characters.size(); ++c) {
                    Worst worst;
                    for (int hue = 0; hue < 360; hue += 30) {
                        colorMaster->panelHue = float(hue);
                        colorMaster->SetPanelHue();
                        const LookPixels enemy = Draw([c](Node& b) { BuildEnemyLook(b, int(c)); },
                                                      floor, false, pixelsPerUnit);
                        ASSERT_GT(enemy.edge.size(), 50u) << characters[c].name;
                        const double contrast =
                            MedianContrast(enemy.edge, floor, colorMaster->PanelColor());
                        if (contrast < worst.contrast) worst = {contrast, hue};
                        if (hue == 0) rims[c] = Mean(enemy.edge);
                    }
                    report("enemy of " + characters[c].name + at, worst);
                }
                // The pickups keep their colours: every hue the panel can show.
                LookPixels bit = Draw(BuildBitLook, floor, true, pixelsPerUnit);
                LookPixels energy = Draw(BuildEnergyLook, floor, true, pixelsPerUnit);
                auto pickup = [&](const std::string& name, const std::vector<Color>& pixels) {
                    ASSERT_GT(pixels.size(), 50u) << name;
                    Worst worst;
                    std::vector<Color> panels = Panels();
                    for (size_t i = 0; i < panels.size(); ++i) {
                        double c = MedianContrast(pixels, floor, panels[i]);
                        if (c < worst.contrast) worst = {c, int(i) * 3};
                    }
                    report(name, worst);
                };
                pickup("Bit" + at, bit.body);
                pickup("Energy" + at, energy.body);

                // Bits, Energy and the enemies' rims each keep a hue of their own.
                Color bitHue = Mean(bit.body), energyHue = Mean(energy.body);
                EXPECT_GE(HueDistance(bitHue, energyHue), 60.0f);
                for (size_t c = 0; c < characters.size(); ++c) {
                    EXPECT_GE(HueDistance(rims[c], bitHue), 25.0f) << characters[c].name;
                    EXPECT_GE(HueDistance(rims[c], energyHue), 60.0f) << characters[c].name;
                }
            }
        }
}

// At every 30 degrees of the drifting hue, as the panel tints it: the danger rim stays red (not
// the floor's hue) and 3 : 1 off the floor, and enemies, Bits and Energy stay apart (at least
// 15 in CIE76, plainly different colours side by side), also as players with protanopia,
// deuteranopia and tritanopia see them.
TEST_F(ThreatContrast, TheDangerRimKeepsItsRedAndThreatsStayApartForEveryEye) {
    const auto& characters = LookBook::Of(*s.scene).looks.characters;
    float dangerHue, dangerSat, dangerValue;
    RgbToHsv(colorMaster->dangerColor, dangerHue, dangerSat, dangerValue);
    double worstContrast = 99, worstApart = 999;
    std::string worstPair;
    float worstDrift = 0;
    for (int hue = 0; hue < 360; hue += 30) {
        colorMaster->panelHue = float(hue);
        colorMaster->SetPanelHue(); // the danger rim's material follows the panel
        const Color panel = colorMaster->PanelColor();
        const Color floor = colorMaster->backgroundShadeGroup.shade;
        auto seen = [&](const std::vector<Color>& pixels) { return Over(Mean(pixels), panel); };
        const Color bit = seen(Lit(Draw(BuildBitLook, floor, true, 78).body));
        const Color energy = seen(Lit(Draw(BuildEnergyLook, floor, true, 78).body));
        for (size_t c = 0; c < characters.size(); ++c) {
            const std::string name =
                "enemy of " + characters[c].name + " at hue " + std::to_string(hue);
            const LookPixels enemy =
                Draw([c](Node& b) { BuildEnemyLook(b, int(c)); }, floor, false, 78);
            const double contrast = MedianContrast(enemy.edge, floor, panel);
            worstContrast = std::min(worstContrast, contrast);
            EXPECT_GE(contrast, 3.0) << name;
            const Color rim = seen(enemy.edge);
            float h, sat, v;
            RgbToHsv(rim, h, sat, v);
            const float drift = HueDistance(rim, colorMaster->dangerColor);
            worstDrift = std::max(worstDrift, drift);
            EXPECT_LE(drift, 30.0f) << name << ": the rim keeps its red";
            EXPECT_GE(sat, 0.25f) << name << ": and its colour";
            for (ColourVision eye : kColourVisions) {
                const Color r = SeenBy(rim, eye), b = SeenBy(bit, eye), e = SeenBy(energy, eye);
                const double pairs[3] = {DeltaE(r, b), DeltaE(r, e), DeltaE(b, e)};
                const double apart = *std::min_element(pairs, pairs + 3);
                if (apart < worstApart) {
                    worstApart = apart;
                    const char* names[3] = {"rim-Bit", "rim-Energy", "Bit-Energy"};
                    worstPair = std::string(names[std::min_element(pairs, pairs + 3) - pairs]) +
                                ", " + ColourVisionName(eye) + ", hue " + std::to_string(hue);
                }
                EXPECT_GE(apart, 15.0) << name << ", " << ColourVisionName(eye);
            }
        }
    }
    std::printf("  danger rim over the hues: worst %.2f:1 off the floor, drifts at most %.0f "
                "degrees; threats, Bits and Energy at least %.1f apart (CIE76) for every eye "
                "(%s)\n",
                worstContrast, worstDrift, worstApart, worstPair.c_str());
}

TEST_F(ThreatContrast, RecolouringTheThemeReachesEnemiesBitsAndEnergy) {
    LookScene look{Shipped()};
    Node* body = nullptr;
    look.Holder(body);
    BuildEnemyLook(*body, 0);
    (void)body;
    struct Case {
        LookRole role;
        bool themed;
    };
    const Case cases[] = {
        {LookRole::EnemyMain, true},
        {LookRole::EnemySecondary, true},
        {LookRole::GhostEnemyMain, true},
        {LookRole::BitMain, true},
        {LookRole::BitOuterSecondary, true},
        {LookRole::EnergyMain, true},
        {LookRole::EnergySecondary, true},
        {LookRole::Effects, true},
        {LookRole::EnemyOutline, false},
        {LookRole::Eye, false},
        {LookRole::Ink, false},
        {LookRole::PlayerMain, false},
    };
    const LookMaterials& themed = LookBook::Of(*s.scene).materials;
    colorMaster->shadeStart = 60;
    colorMaster->shadeOffset = -20;
    colorMaster->UpdateColours();
    for (const Case& c : cases) {
        SCOPED_TRACE(LookRoleName(c.role));
        const Color& now = themed.Get(c.role)->color;
        if (c.themed)
            EXPECT_NEAR(now.r, 0.6f, 1e-5f) << "follows the main shade";
        else
            EXPECT_NE(now.r, 0.6f) << "keeps its own colour";
    }
}
} // namespace

// Threats read as threats in play: the shipped game on a phone-sized screen, an enemy, a Bit and
// an Energy in the cave beside the creature, drawn with the real hue panel at every 30 degrees.
// The enemy's edge keeps its red (not the floor's hue) at 3 : 1 off the floor beside it, and the
// three stay apart for typical eyes and with protanopia, deuteranopia and tritanopia.

#include "theme/Contrast.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/ScreenPose.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/effects/DrawnBounds.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/ColourVision.hpp"
#include "tools/ScreenStage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Measures creatures in the running game by drawing the frozen frame with and without each one and
// comparing the two. Read() turns such a pair into the creature's edge, its lighter pixels and the
// floor round it, and the other helpers reduce those to mean colours, a median contrast and a hue.
// The test spawns the three, lets the enemy form, stops time and hides other creatures and effects
// before stepping through the hues. Time must stay stopped while frames are compared, or movement
// would count as part of a creature.
Color At(const PixelImage& image, int x, int y) {
    Rgba8 p = image.At(x, y);
    return Color(float(p.r) / 255, float(p.g) / 255, float(p.b) / 255);
}

Color Mean(const std::vector<Color>& pixels) {
    double r = 0, g = 0, b = 0;
    for (const Color& p : pixels)
        r += p.r, g += p.g, b += p.b;
    // Dividing by 1 when there are no pixels gives black instead of a division by zero.
    const double n = pixels.empty() ? 1 : double(pixels.size());
    return Color(float(r / n), float(g / n), float(b / n));
}

// What a creature puts on the screen, read from the frame drawn with it and without it.
struct Drawn {
    std::vector<Color> edge, lit; // its outer band 2 to 4 pixels in; its solid parts' lighter half
    // Taken from the frame without the creature, so none of its faint glow tints the floor colour.
    std::vector<Color> floor;     // what lies round it: the floor, and any rock near
};

// The box is in pixels and only limits the search; which pixels belong to the creature is decided
// by comparing the frames.
Drawn Read(const PixelImage& with, const PixelImage& without, const Bounds2& box) {
    // Six pixels of margin, clamped to the picture, leave some floor round the creature to sample.
    const int x0 = std::max(0, int(box.min.x) - 6), y0 = std::max(0, int(box.min.y) - 6);
    const int x1 = std::min(with.width, int(box.max.x) + 6);
    const int y1 = std::min(with.height, int(box.max.y) + 6);
    auto change = [&](int x, int y) {
        Rgba8 a = with.At(x, y), b = without.At(x, y);
        // The three channel differences added up, from 0 for an unchanged pixel to 765 for black
        // against white.
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    auto mine = [&](int x, int y) {
        // The range tests come first, so the neighbour search below can step outside the picture
        // without reading it; whatever lies outside the box counts as not the creature's.
        return x >= x0 && y >= y0 && x < x1 && y < y1 && change(x, y) > 6;
    };
    Drawn d;
    std::vector<Color> body;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!mine(x, y)) {
                d.floor.push_back(At(without, x, y));
                continue;
            }
            if (change(x, y) > 60) body.push_back(At(with, x, y)); // not its faint glow
            // Distance to the nearest pixel outside the creature, as the larger of the two
            // offsets: one 3 across and 1 down is 3 away. A pixel touching the outside scores 1
            // and is left out, and one deeper than 4 stays at 99.
            int nearest = 99;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (!mine(x + dx, y + dy))
                        nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
            if (nearest >= 2 && nearest <= 4) d.edge.push_back(At(with, x, y));
        }
    std::sort(body.begin(), body.end(),
              [](const Color& a, const Color& b) { return Luminance(a) > Luminance(b); });
    // Brightest first after the sort, so cutting the list keeps the lighter half: 101 pixels leave
    // 50.
    body.resize(body.size() / 2);
    d.lit = body;
    return d;
}

double MedianContrast(const std::vector<Color>& pixels, const Color& ground) {
    std::vector<double> c;
    for (const Color& p : pixels)
        c.push_back(Contrast(p, ground));
    // No pixels means no contrast, which fails the 3 : 1 check instead of reading past an empty
    // list.
    if (c.empty()) return 0;
    // Puts only the middle value in place, without a full sort; for an even count that is the
    // upper of the two, the third smallest of four.
    std::nth_element(c.begin(), c.begin() + long(c.size() / 2), c.end());
    return c[c.size() / 2];
}

float Hue(const Color& c) {
    float h, s, v;
    RgbToHsv(c, h, s, v);
    // RgbToHsv gives the hue as a fraction of a turn; degrees let it be held against the 30 degree
    // limit.
    return h * 360;
}

TEST(ThreatsInPlay, TheEnemyStaysRedAndApartFromBitsAndEnergyAtEveryHue) {
    Log::SetEnabled(false);
    auto shipped = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(shipped) << shipped.error();
    ScreenStageOptions options;
    options.scene = &*shipped;
    // The device and the pixel field below use the same 540 x 960, so boxes and pixels line up.
    options.shape = {"540x960", {540, 960}, 1, {}};
    ScreenStage stage(options);
    ScreenPose play;
    play.name = "play";
    play.stage = "Playing";
    ASSERT_TRUE(stage.BringUp(play));
    GameControllers& c = stage.controllers();
    // Beside and behind the creature, in the open start.
    const Vec2 at = c.player->node().WorldPosition();
    // Time has to run for the enemy to form; it is stopped again once it has.
    stage.engine().SetTimeScale(1);
    c.spawnMaster->enemyCreatureGroup->Spawn(at + Vec2{-0.75f, -1.2f});
    c.spawnMaster->bitCreatureGroup->Spawn(at + Vec2{0.75f, -1.2f});
    c.spawnMaster->energyCreatureGroup->Spawn(at + Vec2{0, -1.9f});
    // Read straight after spawning, before any frame runs, so the last entry is the one just added
    // and not one the spawner brings later.
    Creature* enemy = c.spawnMaster->enemyCreatureGroup->spawned.back();
    Creature* bit = c.spawnMaster->bitCreatureGroup->spawned.back();
    Creature* energy = c.spawnMaster->energyCreatureGroup->spawned.back();
    // The creature holds still while the enemy flickers in place and forms.
    c.player->creature->moves = false;
    // Stops as soon as the enemy is alive and gives up after 240 frames, which the assert below
    // then reports.
    for (int i = 0; i < 240 && enemy->creatureStatus != Creature::CreatureStatus::Alive; ++i)
        stage.Frames(1);
    stage.Frames(10);
    // From here two frames differ only by what the test itself changes.
    stage.engine().SetTimeScale(0);
    ASSERT_EQ(enemy->creatureStatus, Creature::CreatureStatus::Alive);

    // Only these three in the cave: what the spawner brought meanwhile, and its effects, hidden.
    auto mine = [&](const Node& n) {
        // Climbs from the node to the root, so every sprite nested inside one of the three looks
        // counts as theirs.
        for (const Node* at = &n; at; at = at->parent())
            if (at == &enemy->node() || at == &bit->node() || at == &energy->node()) return true;
        return false;
    };
    stage.engine().scene()->ForEachActive<Drawable>([&](Drawable& d) {
        // Only these layers are hidden; the cave and the hue panel must still be drawn, since they
        // are what the colours are measured against.
        for (const char* layer : {"Pickups", "Creatures", "Absorbed", "Effects"})
            if (d.layer() == layer && !mine(d.node())) d.visible = false;
    });
    ColorMaster& theme = *c.colorMaster;
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    SoftwareRasterizer device(540, 960);
    auto frame = [&] {
        stage.Render(device, renderer);
        // Returned by value, so the picture outlives the next render into the same device.
        return *device.ReadPixels();
    };
    const PixelRect field{0, 0, 540, 960};
    const Camera camera = CameraComponent::Main(*stage.engine().scene())->ToCamera();
    auto onScreen = [&](Creature& k) {
        const Bounds2 world = DrawnBounds(k.node());
        Bounds2 px;
        // Both corners are added to an empty box, so it comes out right whichever way pixel rows
        // run.
        px.Add(camera.WorldToPixel(world.min, field));
        px.Add(camera.WorldToPixel(world.max, field));
        return px;
    };
    double worstContrast = 99, worstApart = 999;
    float worstDrift = 0;
    for (int hue = 0; hue < 360; hue += 30) {
        theme.panelHue = float(hue);
        // Setting the number alone is not enough: this call carries the new hue to the panel and
        // the rim's material, so it must come before the frames are drawn.
        theme.SetPanelHue();
        const PixelImage with = frame();
        std::vector<Drawn> drawn;
        // This order fixes the indices used below: drawn[0] is the enemy, drawn[1] the Bit and
        // drawn[2] the Energy.
        for (Creature* k : {enemy, bit, energy}) {
            k->node().SetActive(false);
            const PixelImage without = frame();
            // Shown again before the next one is hidden, so each comparison lacks exactly one
            // creature.
            k->node().SetActive(true);
            drawn.push_back(Read(with, without, onScreen(*k)));
            ASSERT_GT(drawn.back().edge.size(), 30u) << "hue " << hue;
        }
        std::vector<Color> around = drawn[0].floor; // the floor, whatever rock lies near
        // The pixel of middle brightness stands for the floor, so a little rock in the box does
        // not shift it as it would a mean.
        std::nth_element(
            around.begin(), around.begin() + long(around.size() / 2), around.end(),
            [](const Color& a, const Color& b) { return Luminance(a) < Luminance(b); });
        const Color floor = around[around.size() / 2];
        const Color rim = Mean(drawn[0].edge);
        const double contrast = MedianContrast(drawn[0].edge, floor);
        worstContrast = std::min(worstContrast, contrast);
        EXPECT_GE(contrast, 3.0) << "hue " << hue;
        float drift = std::fabs(Hue(rim) - Hue(theme.dangerColor));
        // Hue is a circle: 350 and 10 degrees differ by 340 one way but only 20 the other, and the
        // shorter way counts.
        drift = std::min(drift, 360 - drift);
        worstDrift = std::max(worstDrift, drift);
        EXPECT_LE(drift, 30.0f) << "hue " << hue << ": the enemy's edge keeps its red";
        const Color b = Mean(drawn[1].lit), e = Mean(drawn[2].lit);
        for (ColourVision eye : kColourVisions) {
            const Color r = SeenBy(rim, eye), bb = SeenBy(b, eye), ee = SeenBy(e, eye);
            // The closest of the three pairs decides, so one merging pair fails the hue even if
            // the others are far apart.
            const double apart = std::min({DeltaE(r, bb), DeltaE(r, ee), DeltaE(bb, ee)});
            worstApart = std::min(worstApart, apart);
            EXPECT_GE(apart, 15.0) << "hue " << hue << ", " << ColourVisionName(eye);
        }
    }
    std::printf("  in play: the enemy's edge at worst %.2f:1 off the floor, %.0f degrees off its "
                "red; enemy, Bit and Energy at least %.1f apart for every eye\n",
                worstContrast, worstDrift, worstApart);
}

} // namespace

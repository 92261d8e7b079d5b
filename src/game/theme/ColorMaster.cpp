/*
 * Holds the grey shade groups and moves the hue of the panel through which the scene is seen. The
 * shades are prepared once, by whichever comes first of Awake, Setup or a control group lookup;
 * Setup then picks the starting hue and binds the looks to the materials. A transition is a
 * routine that steps the hue, the camera background and the effects' opacity frame by frame. Each
 * new hue goes through SetPanelHue, so the panel and the danger material change together.
 */
#include "game/theme/ColorMaster.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/Image.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/theme/EffectsLayer.hpp"
#include "game/theme/LookTheme.hpp"

#include <cmath>
#include <string>

namespace {
Color Grey(float v) {
    return HsvToRgb(0, 0, v);
}

// floor rounds down, so negative hues wrap as well: -30 becomes -30 + 360 = 330, and 360 becomes
// 0.
float WrapHue(float h) {
    return h - 360.0f * std::floor(h / 360.0f);
}

ShadeGroup MakeGroup(ShadeGroupType type, float grey) {
    return {type, std::make_shared<Material>(Material{Grey(grey)}), Grey(grey)};
}
} // namespace

ColorMaster::ColorMaster()
    // 95, 57 and 19 percent grey (shadeStart and shadeOffset), as 8-bit colours.
    : mainShadeGroup(MakeGroup(ShadeGroupType::Main, 242 / 255.0f)),
      secondaryShadeGroup(MakeGroup(ShadeGroupType::Secondary, 145 / 255.0f)),
      backgroundShadeGroup(MakeGroup(ShadeGroupType::Background, 48 / 255.0f)),
      specialShadeGroup(MakeGroup(ShadeGroupType::Special, 1.0f)) {
    // Every role has a group by default: the main shade, the secondary when toggled.
    for (int32_t i = 0; i < kShadeControlTypeCount; ++i) {
        ShadeControlGroup g;
        g.shadeControlType = ShadeControlType(i);
        shadeControlGroups.push_back(g);
    }
}

void ColorMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_COLOR_MASTER_TUNABLES, s);
    s.Field("mainShade", mainShadeGroup.shade).About("the bright grey tinted elements follow");
    s.Field("secondaryShade", secondaryShadeGroup.shade).About("the second grey");
    s.Field("backgroundShade", backgroundShadeGroup.shade).About("the dark grey of the cave");
    s.Field("specialShade", specialShadeGroup.shade).About("the stored record of Special groups");
    auto groupType = [](Schema& row, std::string_view key, ShadeGroupType& type) {
        row.Enum(key, type,
                 {{"Main", ShadeGroupType::Main},
                  {"Secondary", ShadeGroupType::Secondary},
                  {"Background", ShadeGroupType::Background},
                  {"Special", ShadeGroupType::Special}});
    };
    s.Field("shadeControlGroups", shadeControlGroups, [&](Schema& row, ShadeControlGroup& g) {
        row.Enum("shadeControlType", g.shadeControlType,
                 {
#define BITCAVE_SHADE_CONTROL_ROW(name) {#name, ShadeControlType::name},
                     BITCAVE_SHADE_CONTROL_TYPES(BITCAVE_SHADE_CONTROL_ROW)
#undef BITCAVE_SHADE_CONTROL_ROW
                 });
        groupType(row, "mainGroupType", g.mainGroupType);
        groupType(row, "secondaryGroupType", g.secondaryGroupType);
    });
}

void ColorMaster::Awake() {
    PrepareShades();
}

void ColorMaster::PrepareShades() {
    if (prepared_) return;
    prepared_ = true;
    for (ShadeGroup* g :
         {&mainShadeGroup, &secondaryShadeGroup, &backgroundShadeGroup, &specialShadeGroup}) {
        if (!g->material) g->material = std::make_shared<Material>();
        g->material->color = g->shade;
    }
    // The stored records: what the scene's groups of those types hold now.
    for (ShadeControlGroup& g : shadeControlGroups) {
        // The records are copies that share the material pointer: a later write to material->color
        // reaches them, while their shade keeps the value it has now. The loop above must come
        // first, or a group could be copied without its material. ShadeGroupOf gives null for
        // Special, which selects the stored record instead.
        const ShadeGroup* main = ShadeGroupOf(g.mainGroupType);
        const ShadeGroup* secondary = ShadeGroupOf(g.secondaryGroupType);
        g.mainGroup = main ? *main : specialShadeGroup;
        g.secondaryGroup = secondary ? *secondary : specialShadeGroup;
    }
}

void ColorMaster::Setup(std::optional<float> splashHue) {
    PrepareShades();
    if (!mainCamera) mainCamera = CameraComponent::Main(scene());

    if (splashHue) {
        panelHue = WrapHue(*splashHue); // the splash may draw 360 itself
    } else {
        panelHue = static_cast<float>(Random::Presentation::Range(0, 360));
    }
    SetPanelHue();
    if (mainCamera) mainCamera->background = mainShadeGroup.shade;
    BindLooksToTheme(*this, LookBook::Of(scene()));
}

Routine ColorMaster::ColorShift(bool fadeOut, bool noHueShift) {
    // The draw is made either way, so the setting leaves the colours that follow alone.
    float hueShift = noHueShift ? 0.0f : Random::Presentation::Range(shiftRange.x, shiftRange.y);
    // Scaled after the draw: a shift of 50 degrees becomes 15 at a share of 0.3.
    if (reducedMotion) hueShift *= reducedMotionShiftShare;
    const float startHue = panelHue;
    // At a round's end the floor lifts a little toward the main shade; the next round's shift
    // brings it back from wherever it is (the bright main shade when the game starts).
    const Color background = backgroundShadeGroup.shade;
    const float lift = reducedMotion ? 0.0f : floorLift;
    const Color from = fadeOut || !mainCamera ? background : mainCamera->background;
    const Color to = fadeOut ? LerpColor(background, mainShadeGroup.shade, lift) : background;
    float i = 0;
    // With shiftTime at 0 no step runs, and the routine just toggles panelStatus. With 0.25 and
    // frames of 0.1 s the steps are at t = 0, 0.4 and 0.8, so the hue stops at 0.8 of its shift.
    while (i < shiftTime) {
        const float t = i / shiftTime;
        // Worked out from startHue rather than added to the last hue, so the frame rate does not
        // bend the path. From 340 with a shift of 60, t = 0.5 gives 370, wrapped to 10.
        panelHue = WrapHue(startHue + t * hueShift);
        if (uiEffectsParent) uiEffectsParent->alpha = fadeOut ? 1 - t : t;
        if (mainCamera) mainCamera->background = LerpColor(from, to, t);
        SetPanelHue();
        co_await NextFrame{};
        // Added after the wait, so it is the new frame's time and the first step is at t = 0.
        i += time().deltaTime;
    }
    // No closing step at t = 1: the last step's values stay.
    panelStatus =
        panelStatus == PanelStatus::FadedIn ? PanelStatus::FadedOut : PanelStatus::FadedIn;
}

void ColorMaster::FadeIn() {
    // Passes fadeOut as true: the effects' opacity falls from 1 and the floor lifts.
    node().StartRoutine(ColorShift(true, false));
}

void ColorMaster::FadeOut(bool firstTime) {
    // The effects' opacity rises from 0 and the background settles on its own shade. firstTime
    // becomes noHueShift, so that transition leaves the hue where it is.
    node().StartRoutine(ColorShift(false, firstTime));
}

Color ThroughPanel(const Color& shown, const Color& panel) {
    const float a = Clamp01(panel.a);
    // An opaque panel hides the part whatever its material, and 1 - a would be a zero divisor
    // below.
    if (a >= 1) return Color::White();
    // Seen: part * m * (1 - a) + panel * a; solved for m, kept so part * m stays in 0..1.
    auto channel = [a](float want, float tint) {
        // A channel this dark stays near zero under any multiplier, so 1 avoids dividing by almost
        // nothing.
        if (want <= 0.001f) return 1.0f;
        // For want 0.6, tint 1 and a 0.16, m = 0.44 / 0.504, about 0.873; the part then draws
        // 0.524, and 0.524 * 0.84 + 0.16 is 0.6 again.
        const float m = (want - tint * a) / (want * (1 - a));
        // Some colours are out of reach: want 0.1 under the same tint gives a negative m, held at
        // 0, and want 1 under tint 0 would need 1.19, held at 1.
        return std::clamp(m, 0.0f, 1.0f / want);
    };
    return Color(channel(shown.r, panel.r), channel(shown.g, panel.g), channel(shown.b, panel.b));
}

Color ColorMaster::PanelColor() const {
    // HsvToRgb takes fractions, so degrees and percentages are scaled down here: a hue of 180 goes
    // in as 0.5.
    return HsvToRgb(panelHue / 360.0f, panelSaturation / 100.0f, panelVisibility / 100.0f)
        .WithAlpha(panelAlpha / 100.0f);
}

void ColorMaster::SetPanelHue() {
    const Color panel = PanelColor();
    if (huePanel) huePanel->color = panel;
    if (dangerMaterial) dangerMaterial->color = ThroughPanel(dangerColor, panel);
}

void ColorMaster::UpdateColours() {
    mainShadeGroup.shade = Grey(float(shadeStart) / 100.0f);
    secondaryShadeGroup.shade = Grey(float(shadeStart + shadeOffset) / 100.0f);
    backgroundShadeGroup.shade = Grey(float(shadeStart + 2 * shadeOffset) / 100.0f);
    if (mainCamera) mainCamera->background = backgroundShadeGroup.shade;
    if (settingsMenuImage) settingsMenuImage->color = backgroundShadeGroup.shade;
    // Written into the existing materials, because the control groups hold pointers to them;
    // replacing a material would leave those groups on the old one.
    for (ShadeGroup* g : {&mainShadeGroup, &secondaryShadeGroup, &backgroundShadeGroup})
        if (g->material) g->material->color = g->shade;
}

const ShadeControlGroup* ColorMaster::GetShadeControlGroup(const Node& tf, ShadeControlType type) {
    // Fills the records for an element that asks before Awake has run. The pointer returned leads
    // into shadeControlGroups, so it is valid only until that vector is resized or reloaded. If a
    // role is listed twice, the first entry wins.
    PrepareShades();
    for (const ShadeControlGroup& g : shadeControlGroups)
        if (g.shadeControlType == type) return &g;
    Log::Error(std::string("No control group found for: ") + ShadeControlTypeName(type) +
               " attached to: " + tf.name);
    return nullptr;
}

const ShadeGroup* ColorMaster::ShadeGroupOf(ShadeGroupType type) const {
    switch (type) {
    case ShadeGroupType::Main:
        return &mainShadeGroup;
    case ShadeGroupType::Secondary:
        return &secondaryShadeGroup;
    case ShadeGroupType::Background:
        return &backgroundShadeGroup;
    default:
        return nullptr;
    }
}

// Shade controls pick the first kind of element on their object; flashes alternate groups.

#include "game/theme/ShadeControl.hpp"
#include "ThemeScene.hpp"
#include "engine/Log.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/theme/Flash.hpp"

#include <gtest/gtest.h>

namespace {
// The three colours differ in every channel, so a mix-up between groups or an unexpected write
// cannot pass as a match.
const Color kMain{0.2f, 0.4f, 0.6f, 1};
const Color kSecondary{0.7f, 0.5f, 0.3f, 1};
const Color kUntouched{0.01f, 0.02f, 0.03f, 1};

ThemeScene Distinct() {
    return ThemeScene([](ColorMaster& c) {
        c.mainShadeGroup.shade = kMain;
        c.secondaryShadeGroup.shade = kSecondary;
    });
}

// The control picks its element and applies the shade while it is being added, so the element has
// to be on the node already.
ShadeControl& AddControl(Node& n, ShadeControlType type = ShadeControlType::SpriteMain) {
    return n.AddComponent<ShadeControl>(type);
}

struct Kind {
    const char* name;
    std::function<void(Node&)> add;
    // True when the element shows the main group and nothing else was touched.
    std::function<bool(Node&, const ColorMaster&)> shown;
};

const std::shared_ptr<Material>& MainMaterial(const ColorMaster& c) {
    return c.mainShadeGroup.material;
}
} // namespace

// Images and texts are checked by colour, as they take a copy of the shade. Sprites, meshes and
// particles are checked by material pointer, as they share the group's material. The last rows put
// two kinds on one node to fix which has priority.
TEST(ShadeControl, TheFirstKindOnTheObjectTakesTheShade) {
    const Kind kinds[] = {
        {"image", [](Node& n) { n.AddComponent<Image>(); },
         [](Node& n, const ColorMaster&) { return n.GetComponent<Image>()->color == kMain; }},
        {"interface text", [](Node& n) { n.AddComponent<Text>(); },
         [](Node& n, const ColorMaster&) { return n.GetComponent<Text>()->color == kMain; }},
        {"world text", [](Node& n) { n.AddComponent<TextRenderer>(); },
         [](Node& n, const ColorMaster&) {
             return n.GetComponent<TextRenderer>()->color == kMain;
         }},
        {"sprite", [](Node& n) { n.AddComponent<SpriteRenderer>(); },
         [](Node& n, const ColorMaster& c) {
             return n.GetComponent<SpriteRenderer>()->material == MainMaterial(c);
         }},
        {"mesh", [](Node& n) { n.AddComponent<MeshRenderer>(); },
         [](Node& n, const ColorMaster& c) {
             return n.GetComponent<MeshRenderer>()->material == MainMaterial(c);
         }},
        {"particles",
         [](Node& n) { n.AddComponent<ParticleSystem>().settings.startColor = kUntouched; },
         [](Node& n, const ColorMaster& c) {
             // The start colour was set to kUntouched beforehand, so white here proves that the
             // control reset it as well as assigning the material.
             auto* p = n.GetComponent<ParticleSystem>();
             return p->settings.startColor == Color::White() && p->material == MainMaterial(c);
         }},
        {"image before sprite",
         [](Node& n) {
             // The kind that should lose is added first, so the result cannot come from the order
             // in which components were added.
             n.AddComponent<SpriteRenderer>();
             n.AddComponent<Image>();
         },
         [](Node& n, const ColorMaster&) {
             // A sprite that was passed over still has no material, which shows that the control
             // stops at the first match.
             return n.GetComponent<Image>()->color == kMain &&
                    n.GetComponent<SpriteRenderer>()->material == nullptr;
         }},
        {"interface text before world text",
         [](Node& n) {
             n.AddComponent<TextRenderer>().color = kUntouched;
             n.AddComponent<Text>();
         },
         [](Node& n, const ColorMaster&) {
             return n.GetComponent<Text>()->color == kMain &&
                    n.GetComponent<TextRenderer>()->color == kUntouched;
         }},
        {"sprite before particles",
         [](Node& n) {
             n.AddComponent<ParticleSystem>().settings.startColor = kUntouched;
             n.AddComponent<SpriteRenderer>();
         },
         [](Node& n, const ColorMaster& c) {
             return n.GetComponent<SpriteRenderer>()->material == MainMaterial(c) &&
                    n.GetComponent<ParticleSystem>()->settings.startColor == kUntouched;
         }},
    };
    for (const Kind& kind : kinds) {
        // A new scene for each kind keeps the shades and nodes of earlier rows out of the check.
        ThemeScene t = Distinct();
        Node& n = t.scene->CreateNode(kind.name);
        kind.add(n);
        LogCapture log;
        AddControl(n);
        EXPECT_TRUE(kind.shown(n, *t.colorMaster)) << kind.name;
        // Having two kinds on one node is normal and must not be logged.
        EXPECT_TRUE(log.lines().empty()) << kind.name;
    }
}

TEST(ShadeControl, AnObjectWithNoKindIsLogged) {
    ThemeScene t = Distinct();
    Node& n = t.scene->CreateNode("Empty");
    LogCapture log;
    AddControl(n);
    EXPECT_TRUE(log.Contains("SHADE CONTROL HAS NO CHOICE"));
}

TEST(ShadeControl, ARoleWithoutAGroupLeavesTheElementAlone) {
    // With the list emptied, any role fails its lookup, so the control is left without a group.
    ThemeScene t([](ColorMaster& c) { c.shadeControlGroups.clear(); });
    Node& n = t.scene->CreateNode("Badge");
    n.AddComponent<Image>().color = kUntouched;
    LogCapture log;
    auto& control = AddControl(n, ShadeControlType::Banner);
    EXPECT_FALSE(control.controlGroup.has_value());
    EXPECT_EQ(n.GetComponent<Image>()->color, kUntouched);
    EXPECT_TRUE(log.Contains("No control group found for: Banner attached to: Badge"));
    // The image is there, so only the missing group is reported, not a missing element.
    EXPECT_FALSE(log.Contains("SHADE CONTROL HAS NO CHOICE"));
    // Toggling without a group must change nothing, as there is no shade to apply.
    control.ToggleGroup(true);
    EXPECT_EQ(n.GetComponent<Image>()->color, kUntouched);
}

TEST(ShadeControl, ToggleShowsTheSecondaryGroupAndBack) {
    ThemeScene t = Distinct();
    Node& n = t.scene->CreateNode("Label");
    auto& image = n.AddComponent<Image>();
    auto& control = AddControl(n, ShadeControlType::CenterMainText);
    // The argument asks for the secondary group, so useMainGroup becomes its opposite.
    control.ToggleGroup(true);
    EXPECT_FALSE(control.useMainGroup);
    EXPECT_EQ(image.color, kSecondary);
    control.ToggleGroup(false);
    EXPECT_EQ(image.color, kMain);
}

TEST(ShadeControl, TheGroupIsACopyTakenAtSetup) {
    ThemeScene t = Distinct();
    Node& n = t.scene->CreateNode("Label");
    auto& image = n.AddComponent<Image>();
    auto& control = AddControl(n, ShadeControlType::CenterMainText);
    // The master's entries change after the control was set up. UpdateShade works from the
    // control's own copy, so the image stays at kMain; a lookup at this point would give
    // kUntouched.
    for (auto& g : t.colorMaster->shadeControlGroups)
        g.mainGroup.shade = kUntouched;
    control.UpdateShade();
    EXPECT_EQ(image.color, kMain);
}

TEST(ShadeControlGroup, SetShadeGroupsBindsByTypeAndKeepsSpecial) {
    ThemeScene t = Distinct();
    ShadeControlGroup g;
    g.shadeControlType = ShadeControlType::Banner;
    g.mainGroupType = ShadeGroupType::Background;
    g.secondaryGroupType = ShadeGroupType::Main;
    LogCapture log;
    g.SetShadeGroups(*t.colorMaster);
    // The type selects which of the master's groups is bound, and the material is the same object,
    // so later colour changes reach it.
    EXPECT_EQ(g.mainGroup.material, t.colorMaster->backgroundShadeGroup.material);
    EXPECT_EQ(g.secondaryGroup.shade, kMain);
    EXPECT_TRUE(log.lines().empty());

    g.mainGroupType = ShadeGroupType::Special;
    // Special has no group in the master to bind to. The shade set here by hand must survive the
    // call, which only logs that no main group was found.
    g.mainGroup.shade = kUntouched;
    g.SetShadeGroups(*t.colorMaster);
    EXPECT_EQ(g.mainGroup.shade, kUntouched);
    EXPECT_TRUE(log.Contains("No main group found for: Banner"));

    g.secondaryGroupType = ShadeGroupType::Special;
    // Earlier messages are dropped so that the match must come from the next call. The main type
    // is still Special then, so that call fails to find either group.
    log.Clear();
    g.SetShadeGroups(*t.colorMaster);
    EXPECT_TRUE(log.Contains("No secondary group found for: Banner"));
}

TEST(Flash, AlternatesAndARestartShowsTheMainGroupFirst) {
    ThemeScene t = Distinct();
    Node& a = t.scene->CreateNode("A");
    Node& b = t.scene->CreateNode("B");
    auto& imageA = a.AddComponent<Image>();
    auto& imageB = b.AddComponent<Image>();
    auto* controlA = &AddControl(a, ShadeControlType::BannerText);
    auto* controlB = &AddControl(b, ShadeControlType::BannerText);

    Node& flashNode = t.scene->CreateNode("Flash");
    // The node stays off while the interval and controls are filled in, because enabling it starts
    // the flashing with whatever is set.
    flashNode.SetActive(false);
    auto& flash = flashNode.AddComponent<Flash>();
    flash.flashInterval = 0.1f;
    flash.manualShadeControls = {controlA, controlB};
    flashNode.SetActive(true);
    // The main group shows as soon as the node is enabled, before any frame has run.
    EXPECT_EQ(imageA.color, kMain);
    EXPECT_EQ(imageB.color, kMain);
    // At 60 frames a second, six frames make up one interval, and each interval swaps the groups
    // for both controls.
    t.Frames(6); // 0.1 s
    EXPECT_EQ(imageA.color, kSecondary);
    EXPECT_EQ(imageB.color, kSecondary);
    t.Frames(6);
    EXPECT_EQ(imageA.color, kMain);
    t.Frames(6);
    EXPECT_EQ(imageA.color, kSecondary);

    // Re-enabled while the secondary group shows: the main group comes first again.
    flashNode.SetActive(false);
    flashNode.SetActive(true);
    EXPECT_EQ(imageA.color, kMain);
    EXPECT_EQ(imageB.color, kMain);
    // Enabling also restarts the timer: five frames are too few and the sixth completes a full
    // interval. Time left over from before would have caused an earlier swap.
    t.Frames(5);
    EXPECT_EQ(imageA.color, kMain);
    t.Frames(1);
    EXPECT_EQ(imageA.color, kSecondary);
}

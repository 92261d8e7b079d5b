/*
 * Checks where the canvas puts its widgets, and how scale, opacity, activity and interaction pass
 * from a parent to its children. Most tests share one small tree of panel, badge and child, change
 * a property, run Layout again and read the results from the RectTransforms. Data coordinates have
 * y up while field pixels have y down, so the top edge of a widget is the min.y of its bounds.
 * Expected numbers are written as sums that follow the anchors, margins and offsets.
 */
#include "UiFixture.hpp"

#include "engine/ui/Panel.hpp"

#include <gtest/gtest.h>

namespace {
// Takes the top left and bottom right corners in field pixels and allows 0.01 px for rounding.
void ExpectBox(const Bounds2& b, Vec2 min, Vec2 max) {
    EXPECT_NEAR(b.min.x, min.x, 0.01f);
    EXPECT_NEAR(b.min.y, min.y, 0.01f);
    EXPECT_NEAR(b.max.x, max.x, 0.01f);
    EXPECT_NEAR(b.max.y, max.y, 0.01f);
}

// The margin runs left, bottom, right, top. The child gives no anchors or size and so fills the
// badge.
constexpr const char* kLayout = R"toml(
[Test]
referenceResolution = [1080, 1920]
[Test.widgets.panel]
anchorMin = [0.25, 0.2]
anchorMax = [0.75, 0.8]
margin = [10, 20, 30, 40]
[Test.widgets.badge]
parent = "panel"
anchor = [1, 1]
pivot = [1, 1]
size = [100, 50]
offset = [-5, -5]
[Test.widgets.child]
parent = "badge"
)toml";
} // namespace

TEST(Layout, AnchorsOffsetsAndPivotPlaceRectsInFieldPixels) {
    // Reference and field alike: reference pixels are field pixels; y up in the data, down here.
    UiFixture f;
    f.Build(kLayout);
    auto* panel = f.canvas->Get<RectTransform>("panel");
    // Anchors put the panel at x 270 to 810 and, with y turned over, 384 to 1536. The margins
    // shrink that to x 280 to 780 and y 424 to 1516.
    ExpectBox(panel->ScreenBounds(), {270 + 10, 1920 - 1536 + 40}, {810 - 30, 1920 - 384 - 20});
    auto* badge = f.canvas->Get<RectTransform>("badge");
    // The badge hangs by its top right corner from the panel's, at (780, 424). The offset of -5,
    // -5 moves it left and down to (775, 429).
    ExpectBox(badge->ScreenBounds(), {780 - 5 - 100, 424 + 5}, {780 - 5, 424 + 5 + 50});
    ExpectBox(f.canvas->Get<RectTransform>("child")->ScreenBounds(), {675, 429}, {775, 479});
}

TEST(Layout, TheReferenceResolutionScalesWithTheFieldWidthOrHeight) {
    struct Case {
        Vec2 field;
        float match;
        float scale;
    };
    // A match of 0 follows the width and 1 the height: 2400 / 1920 = 1.25. Halfway, the ratios 1
    // and 2 blend to their geometric mean, 1.41421, not to 1.5.
    for (Case c : {Case{{540, 960}, 0, 0.5f}, Case{{1080, 2400}, 0, 1},
                   Case{{1080, 2400}, 1, 1.25f}, Case{{1080, 3840}, 0.5f, 1.41421f}}) {
        UiFixture f;
        // Set before Build, which already lays out the canvas once.
        f.engine.input().SetScreenSize(c.field);
        f.Build(std::string(kLayout) + "");
        f.canvas->match = c.match;
        f.canvas->Layout();
        EXPECT_NEAR(f.canvas->scaleFactor(), c.scale, 1e-4f);
        // Offsets scale, anchors follow the field.
        auto b = f.canvas->Get<RectTransform>("badge")->ScreenBounds();
        EXPECT_NEAR(b.Size().x, 100 * c.scale, 0.01f);
        // The 30 is the panel's right margin and the 5 the badge's offset. On the 540 px wide
        // field this gives 405 - 35 * 0.5 = 387.5.
        EXPECT_NEAR(b.max.x, 0.75f * c.field.x - (30 + 5) * c.scale, 0.01f);
    }
}

TEST(Layout, ScaleActsAboutThePivotAndCarriesToChildren) {
    UiFixture f;
    f.Build(kLayout);
    auto* badge = f.canvas->Get<RectTransform>("badge");
    // Corner 2 is the top right one, which is the badge's pivot, and corner 0 the bottom left.
    // Scaling must leave the pivot where it is.
    Vec2 topRight = badge->WorldCorners()[2];
    badge->scale = {2, 2};
    badge->position = {0, 10}; // 10 reference pixels up
    f.canvas->Layout();
    auto corners = badge->WorldCorners();
    EXPECT_NEAR(corners[2].x, topRight.x, 0.01f);
    EXPECT_NEAR(corners[2].y, topRight.y - 10, 0.01f);
    EXPECT_NEAR(corners[0].x, topRight.x - 200, 0.01f);
    // Corner 0 has the larger y, so the 100 px height of the scaled badge is taken off one corner
    // and added to the other to get min and max.
    ExpectBox(f.canvas->Get<RectTransform>("child")->ScreenBounds(), corners[0] - Vec2{0, 100},
              corners[2] + Vec2{0, 100});
}

TEST(Layout, GroupOpacityMultipliesDownAndHiddenParentsHideChildren) {
    UiFixture f;
    f.Build(kLayout);
    auto* panel = f.canvas->Get<RectTransform>("panel");
    auto* child = f.canvas->Get<RectTransform>("child");
    panel->alpha = 0.5f;
    f.canvas->Get<RectTransform>("badge")->alpha = 0.5f;
    f.canvas->Layout();
    EXPECT_FLOAT_EQ(child->GroupAlpha(), 0.25f);
    EXPECT_TRUE(child->Shown());
    panel->alpha = 0;
    f.canvas->Layout();
    EXPECT_FALSE(child->Shown()) << "a fully faded group is neither drawn nor touched";
    // Opacity goes back to 1 first, so that only the inactive node can be what hides the child.
    panel->alpha = 1;
    panel->node().SetActive(false);
    f.canvas->Layout();
    EXPECT_FALSE(child->Shown());
}

TEST(Layout, APanelSwitchesOffInteractionForEverythingUnderIt) {
    UiFixture f;
    // The first panel is the widget's name, the second its panel table.
    f.Build(std::string(kLayout) + "[Test.widgets.panel.panel]\ninteractable = false\n");
    EXPECT_FALSE(f.canvas->Get<RectTransform>("child")->Interactable());
    f.canvas->Get<Panel>("panel")->interactable = true;
    f.canvas->Layout();
    EXPECT_TRUE(f.canvas->Get<RectTransform>("child")->Interactable());
}

TEST(Layout, WidgetsKeepToTheSafeAreaWhileAnchoredRegionsReachTheEdges) {
    // A notch of 100 px at the top, a home indicator of 60 px at the bottom and 20 px on the
    // left of a 1080 x 1920 field.
    UiFixture f;
    // The order is top, right, bottom, left.
    f.engine.input().SetSafeInsets({100, 0, 60, 20});
    f.Build(R"toml(
[Test]
referenceResolution = [1080, 1920]
[Test.widgets.dim]
[Test.widgets.title]
parent = "dim"
anchorMin = [0, 1]
anchorMax = [1, 1]
pivot = [0.5, 1]
size = [0, 200]
[Test.widgets.label]
parent = "title"
[Test.widgets.bar]
anchorMin = [0, 0]
anchorMax = [1, 0]
pivot = [0.5, 0]
size = [0, 100]
[Test.widgets.leftHalf]
parent = "dim"
anchorMax = [0.5, 1]
[Test.widgets.topBand]
parent = "dim"
anchorMin = [0, 0.8]
[Test.widgets.corner]
parent = "topBand"
anchor = [0, 1]
pivot = [0, 1]
size = [132, 132]
offset = [48, -48]
)toml");
    struct Case {
        const char* widget;
        Vec2 min, max;
    };
    // Anchors that span an area reach the field's edges on an axis they cover from 0 to 1, as
    // topBand does in x. Elsewhere the safe area counts: leftHalf ends at 20 + 1060 / 2 = 550 and
    // topBand at 100 + 0.2 * 1760 = 452. Title and bar have no height between their anchors and
    // keep clear on both axes. The corner starts at 20 + 48 = 68 although its parent begins at 0.
    for (Case c : {Case{"dim", {0, 0}, {1080, 1920}},     // a backdrop fills the field
                   Case{"title", {20, 100}, {1080, 300}}, // content keeps clear
                   Case{"label", {20, 100}, {1080, 300}}, Case{"bar", {20, 1760}, {1080, 1860}},
                   Case{"leftHalf", {20, 0}, {550, 1920}}, // a steering half: top to bottom
                   Case{"topBand", {0, 100}, {1080, 452}}, // a band: below the notch
                   Case{"corner", {68, 148}, {200, 280}}}) {
        SCOPED_TRACE(c.widget);
        ExpectBox(f.canvas->Get<RectTransform>(c.widget)->ScreenBounds(), c.min, c.max);
    }
}

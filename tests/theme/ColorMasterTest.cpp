// The colour master: transitions, recolouring, the splash hand-over and the group lookup.

#include "ThemeScene.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/SplashMaster.hpp"

#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
using Status = ColorMaster::PanelStatus;

// Compares the four channels one by one, alpha included. The default tolerance only absorbs float
// rounding, so checks made in the middle of a shift pass a wider one. A failure is reported at
// these lines, not at the caller's, so calls in a loop need a SCOPED_TRACE to tell the cases
// apart.
void ExpectColorNear(const Color& got, const Color& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

// The greys lie 0.8 apart, so a share s of the way from background to main is 0.1 + 0.8 * s. Equal
// ends of shiftRange fix the hue shift at 40 degrees whatever the random state, and 0.5 s makes a
// shift of about 30 frames.
ThemeScene Shades() {
    return ThemeScene([](ColorMaster& c) {
        c.mainShadeGroup.shade = Grey(0.9f);
        c.backgroundShadeGroup.shade = Grey(0.1f);
        c.shiftTime = 0.5f;
        c.shiftRange = {40, 40};
    });
}
} // namespace

TEST(ColorShift, WithoutAHueShiftTheHueStaysWhileFadeAndBlendRun) {
    ThemeScene t([](ColorMaster& c) {
        c.mainShadeGroup.shade = Grey(0.9f);
        c.backgroundShadeGroup.shade = Grey(0.1f);
        c.shiftTime = 0.5f;
    });
    t.colorMaster->panelHue = 123;
    t.camera->background = Grey(0.9f); // as the set-up leaves it: the main shade
    t.StartShift(false, true);
    // The first step runs inside the start: t = 0.
    EXPECT_FLOAT_EQ(t.layer->alpha, 0);
    ExpectColorNear(t.camera->background, Grey(0.9f));
    // 15 of about 30 frames: the layer's alpha is near 0.5 and the floor is midway from 0.9 to
    // 0.1, at 0.5. The tolerance of 0.02 is less than one frame's step of 1/30 in alpha.
    t.Frames(15); // half way
    EXPECT_NEAR(t.layer->alpha, 0.5f, 0.02f);
    ExpectColorNear(t.camera->background, Grey(0.5f), 0.02f);
    EXPECT_FLOAT_EQ(t.colorMaster->panelHue, 123);
    EXPECT_EQ(t.colorMaster->panelStatus, Status::FadedIn);

    // With 15 frames already run, 17 more leave a little room for the frame that notices the end
    // and turns the status.
    int frames = t.RunShift(Status::FadedIn);
    EXPECT_LE(frames, 17);
    EXPECT_EQ(t.colorMaster->panelStatus, Status::FadedOut);
    EXPECT_FLOAT_EQ(t.colorMaster->panelHue, 123);
    // No closing step: the last step was taken just short of the end.
    EXPECT_GT(t.layer->alpha, 0.9f);
    // At about 29/30 of the way alpha is near 0.967 and the floor near 0.9 - 0.8 * 29/30 = 0.127.
    // An added closing step would bring alpha to 1 and fail here.
    EXPECT_LT(t.layer->alpha, 1.0f);
    EXPECT_LT(t.camera->background.r, 0.2f);
}

TEST(ColorShift, FadingOutRunsTheOtherWayAndTogglesBack) {
    ThemeScene t = Shades();
    t.colorMaster->floorLift = 1; // all the way to the main shade
    // The shift's end toggles whatever status it finds, so the status is set by hand to start from
    // the other side.
    t.colorMaster->panelStatus = Status::FadedOut;
    t.StartShift(true, false);
    EXPECT_FLOAT_EQ(t.layer->alpha, 1);
    ExpectColorNear(t.camera->background, Grey(0.1f));
    t.RunShift(Status::FadedOut);
    EXPECT_EQ(t.colorMaster->panelStatus, Status::FadedIn);
    EXPECT_LT(t.layer->alpha, 0.1f);
    EXPECT_GT(t.camera->background.r, 0.8f);
}

// Between rounds the floor (the camera's background) lifts only a share of the way to the
// bright main shade, none with reduced motion, and the next round's shift brings it back.
TEST(ColorShift, TheFloorLiftsAShareBetweenRoundsAndReturns) {
    struct Case {
        float lift;
        bool reduced;
        // The peak is 0.1 + lift * 0.8: a lift of 0.12 gives 0.196 and a lift of 1 gives 0.9.
        // Reduced motion keeps the floor at 0.1 whatever the lift.
        float peak; // the floor's grey at the end of the round-end shift, about
    };
    for (Case c : {Case{1, false, 0.9f}, Case{0.12f, false, 0.196f}, Case{0.12f, true, 0.1f},
                   Case{0, false, 0.1f}}) {
        SCOPED_TRACE(std::to_string(c.lift) + (c.reduced ? " reduced" : ""));
        ThemeScene t = Shades();
        t.colorMaster->floorLift = c.lift;
        t.colorMaster->reducedMotion = c.reduced;
        t.camera->background = Grey(0.1f);
        t.colorMaster->panelStatus = Status::FadedOut;
        float brightest = 0;
        t.StartShift(true, false);
        // Stepped by hand instead of with RunShift, because the floor is sampled before each
        // frame. The first sample is the step taken inside StartShift.
        while (t.colorMaster->panelStatus == Status::FadedOut) {
            brightest = std::max(brightest, t.camera->background.r);
            t.Frame();
        }
        // The last step falls about 1/30 short: with a lift of 1 the floor reaches about 0.873,
        // 0.027 below the peak, which 0.03 just allows. The next check is tight because the floor
        // must not overshoot.
        EXPECT_NEAR(brightest, c.peak, 0.03f);
        EXPECT_LE(brightest, c.peak + 1e-4f);
        t.StartShift(false, false);
        EXPECT_NEAR(t.camera->background.r, brightest, 1e-4f) << "from where it was";
        t.RunShift(Status::FadedIn);
        // The way back also stops about 1/30 short, so the allowance grows with the distance
        // travelled: 0.048 for a lift of 1, and rounding alone where the floor never moved.
        EXPECT_NEAR(t.camera->background.r, 0.1f, 0.06f * (c.peak - 0.1f) + 1e-4f);
    }
}

// The values set here differ from what a step would write; a step at t = 0 would set alpha to 0,
// for example. No frame is run, so the status must turn inside StartShift itself, for a negative
// time as for zero.
TEST(ColorShift, NoShiftTimeTogglesAtTheFirstStepAndChangesNothingElse) {
    for (float shiftTime : {0.0f, -1.0f}) {
        ThemeScene t = Shades();
        t.colorMaster->shiftTime = shiftTime;
        t.colorMaster->panelHue = 77;
        t.layer->alpha = 0.42f;
        t.camera->background = Grey(0.33f);
        t.panel->color = Color(0.1f, 0.2f, 0.3f, 0.4f);
        t.StartShift(false, false);
        EXPECT_EQ(t.colorMaster->panelStatus, Status::FadedOut) << shiftTime;
        EXPECT_FLOAT_EQ(t.colorMaster->panelHue, 77);
        EXPECT_FLOAT_EQ(t.layer->alpha, 0.42f);
        EXPECT_EQ(t.camera->background, Grey(0.33f));
        EXPECT_EQ(t.panel->color, Color(0.1f, 0.2f, 0.3f, 0.4f));
    }
}

// From 350 a shift of 20 passes 360 and ends near 10. The last step, about 29/30 of the way, gives
// 350 + 19.33 - 360 = 9.33, hence the bounds of 9 and 10. Sampling every frame also catches a hue
// that leaves [0, 360) on the way and is wrapped only at the end.
TEST(ColorShift, AHueShiftPastAFullTurnWraps) {
    ThemeScene t = Shades();
    t.colorMaster->shiftRange = {20, 20};
    t.colorMaster->panelHue = 350;
    t.StartShift(true, false);
    float lowest = 360, highest = 0;
    while (t.colorMaster->panelStatus == Status::FadedIn) {
        lowest = std::min(lowest, t.colorMaster->panelHue);
        highest = std::max(highest, t.colorMaster->panelHue);
        t.Frame();
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LT(highest, 360);
    EXPECT_GT(t.colorMaster->panelHue, 9);
    EXPECT_LT(t.colorMaster->panelHue, 10);
}

TEST(ColorShift, TheShiftIsDrawnFromTheRange) {
    Random::Seed(5);
    ThemeScene t = Shades();
    t.colorMaster->shiftRange = {30, 60};
    t.colorMaster->panelHue = 100;
    t.StartShift(false, false);
    t.RunShift(Status::FadedIn);
    // The last step is about 29/30 of the way.
    EXPECT_GT(t.colorMaster->panelHue, 100 + 30 * 0.9f);
    EXPECT_LT(t.colorMaster->panelHue, 160);
}

TEST(ColorShift, ReducedMotionDriftsAShareOfTheWayAndDrawsTheSame) {
    float moved[2] = {};
    for (bool reduced : {false, true}) {
        // Seeding again before each scene is built gives both runs the same random sequence.
        // Reduced motion must therefore still make the draw and scale its result; a skipped or
        // different draw would break the ratio checked below.
        Random::Seed(5);
        ThemeScene t = Shades();
        t.colorMaster->shiftRange = {30, 60};
        t.colorMaster->reducedMotionShiftShare = 0.25f;
        t.colorMaster->reducedMotion = reduced;
        t.colorMaster->panelHue = 100;
        t.StartShift(false, false);
        t.RunShift(Status::FadedIn);
        // The bool is the index: moved[0] is the full drift, moved[1] the reduced one.
        moved[reduced] = t.colorMaster->panelHue - 100;
    }
    EXPECT_GT(moved[0], 25);
    EXPECT_NEAR(moved[1], moved[0] * 0.25f, 0.01f) << "same draw, a quarter of the drift";
}

TEST(ColorMaster, PanelColourIsTheHueWithThePanelSettings) {
    ThemeScene t([](ColorMaster& c) {
        c.panelSaturation = 100;
        c.panelVisibility = 50;
        c.panelAlpha = 25;
    });
    t.colorMaster->panelHue = 120;
    t.colorMaster->SetPanelHue();
    // Hue 120 at full saturation is pure green; the visibility of 50 percent halves its brightness
    // to 0.5 and the alpha of 25 percent becomes 0.25.
    ExpectColorNear(t.panel->color, {0, 0.5f, 0, 0.25f});
}

TEST(ColorMaster, UpdateColoursRecomputesTheGreysAndTheirMaterials) {
    ThemeScene t([](ColorMaster& c) {
        c.shadeStart = 20;
        c.shadeOffset = 30;
    });
    auto& shared = t.scene->CreateNode("Rock").AddComponent<MeshRenderer>();
    // The material is taken before the update, so the last check holds only if UpdateColours
    // recolours it in place. Giving the group a new material would leave this renderer on the old
    // grey.
    shared.material = t.colorMaster->mainShadeGroup.material;
    Image backdrop;
    t.colorMaster->settingsMenuImage = &backdrop;

    t.colorMaster->UpdateColours();
    // The settings are percentages, and each group lies one offset further on: 20, 20 + 30 = 50
    // and 20 + 2 * 30 = 80.
    EXPECT_EQ(t.colorMaster->mainShadeGroup.shade, Grey(0.2f));
    EXPECT_EQ(t.colorMaster->secondaryShadeGroup.shade, Grey(0.5f));
    EXPECT_EQ(t.colorMaster->backgroundShadeGroup.shade, Grey(0.8f));
    EXPECT_EQ(t.colorMaster->secondaryShadeGroup.material->color, Grey(0.5f));
    EXPECT_EQ(t.camera->background, Grey(0.8f));
    EXPECT_EQ(backdrop.color, Grey(0.8f));
    // Everything drawn with a group's material follows at once.
    EXPECT_EQ(shared.EffectiveColor(), Grey(0.2f));
}

TEST(ColorMaster, GreysAboveOneAreKept) {
    ThemeScene t([](ColorMaster& c) {
        c.shadeStart = 90;
        c.shadeOffset = 20;
    });
    t.colorMaster->UpdateColours();
    // 90 + 2 * 20 = 130 percent, kept as 1.3 and not clamped to 1.
    EXPECT_FLOAT_EQ(t.colorMaster->backgroundShadeGroup.shade.r, 1.3f);
}

TEST(ColorMaster, SetupTakesTheSplashHueAndRemovesTheSplash) {
    const auto& table = ControllerTable();
    // The set-up step is looked up in the game's own table, so the test runs what that row does
    // and not a copy of it. The assert below keeps a renamed or removed row from being
    // dereferenced.
    auto row = std::find_if(table.begin(), table.end(), [](const ControllerRow& r) {
        return std::string(r.name) == "ColorMaster";
    });
    ASSERT_NE(row, table.end());
    // 200.5 shows that a fraction survives the hand-over; 360 is a full turn and must come out as
    // 0.
    for (float splashHue : {200.5f, 360.0f}) {
        ThemeScene t;
        Node& splashNode = t.engine.persistent().CreateNode("Splash");
        splashNode.SetActive(false); // its boot steps are not under test
        splashNode.AddComponent<SplashMaster>().panelHue = splashHue;
        GameControllers controllers;
        controllers.colorMaster = t.colorMaster;
        row->setup(controllers); // as the game scene sets it up
        EXPECT_FLOAT_EQ(t.colorMaster->panelHue, splashHue == 360 ? 0 : splashHue);
        // The splash node was made inactive, so the search has to include inactive nodes, or it
        // could come back empty with the splash still there.
        EXPECT_EQ(t.engine.persistent().FindIncludingInactive<SplashMaster>(), nullptr);
        EXPECT_EQ(t.camera->background, t.colorMaster->mainShadeGroup.shade);
        EXPECT_GT(t.panel->color.a, 0);
    }
}

TEST(ColorMaster, WithoutASplashTheHueIsAWholeNumberOfDegrees) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        Random::Seed(seed);
        ThemeScene t;
        t.colorMaster->Setup();
        float hue = t.colorMaster->panelHue;
        EXPECT_EQ(hue, std::floor(hue));
        // 359 is the highest whole hue, as 360 would repeat 0. Several seeds are tried because a
        // single draw could meet the bounds by chance.
        EXPECT_GE(hue, 0);
        EXPECT_LE(hue, 359);
    }
}

TEST(ColorMaster, ARoleWithoutAGroupIsLoggedWithTheAskingElement) {
    ThemeScene t([](ColorMaster& c) {
        // Removing the role's groups before the scene wakes forces the lookup to miss.
        std::erase_if(c.shadeControlGroups, [](const ShadeControlGroup& g) {
            return g.shadeControlType == ShadeControlType::Banner;
        });
    });
    Node& flag = t.scene->CreateNode("Flag");
    LogCapture log;
    EXPECT_EQ(t.colorMaster->GetShadeControlGroup(flag, ShadeControlType::Banner), nullptr);
    // Asserted, not expected, since the checks below index the first line. One lookup that misses
    // logs exactly one line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "No control group found for: Banner attached to: Flag");
    // The other roles are still found after the miss.
    const ShadeControlGroup* text =
        t.colorMaster->GetShadeControlGroup(flag, ShadeControlType::TitleTextBottom);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->shadeControlType, ShadeControlType::TitleTextBottom);
}

TEST(ColorMaster, TheFirstGroupOfARoleWins) {
    ThemeScene t([](ColorMaster& c) {
        ShadeControlGroup second;
        second.shadeControlType = ShadeControlType::MainButton;
        // The duplicate is appended behind the existing MainButton group and marked with another
        // main group type, so the result tells which of the two the lookup returned.
        second.mainGroupType = ShadeGroupType::Background;
        c.shadeControlGroups.push_back(second);
    });
    Node& button = t.scene->CreateNode("Button");
    auto* g = t.colorMaster->GetShadeControlGroup(button, ShadeControlType::MainButton);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mainGroupType, ShadeGroupType::Main);
}

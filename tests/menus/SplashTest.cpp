/*
 * Runs the engine from the splash scene into an empty game scene and checks the panel's colour on
 * the way and that neither controller nor panel remains afterwards.
 */
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SplashMaster.hpp"

#include <gtest/gtest.h>

TEST(SplashMaster, ThePanelShowsTheFirstHueAndIsLeftBehindWithTheBootScene) {
    auto description = SceneData::LoadFile(DefaultInterfaceFile());
    ASSERT_TRUE(description) << description.error();
    Engine engine;
    engine.RegisterScene("Splash", [&](Scene& s) { BuildSplashScene(s, &*description); });
    // Left empty, so an Image found after the change could only be a leftover of the splash.
    engine.RegisterScene("Game", [](Scene&) {});
    engine.LoadSceneNow(0);
    auto* splash =
        engine.persistent().FindIncludingInactive<SplashMaster>(); // it outlives the boot scene
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->panelImage, nullptr);
    // The hue is in degrees and HsvToRgb takes a fraction: 180 would become 0.5.
    EXPECT_EQ(splash->panelImage->color,
              HsvToRgb(splash->panelHue / 360.0f, 1, 1).WithAlpha(0.25f));
    EXPECT_NE(splash->panelImage->node().GetComponentInParent<Canvas>(), nullptr) << "drawn";
    // At most 90 ticks of 1/60 s, 1.5 seconds, and fewer once the game scene is up.
    for (int i = 0; i < 90 && engine.scene()->name() != "Game"; ++i)
        engine.Tick(1.0 / 60.0);
    engine.Tick(1.0 / 60.0);
    EXPECT_EQ(engine.scene()->name(), "Game");
    // Its work done, the controller goes too (a reload brings a new one), and the panel with
    // the boot scene.
    EXPECT_EQ(engine.persistent().FindIncludingInactive<SplashMaster>(), nullptr);
    EXPECT_EQ(engine.persistent().FindIncludingInactive<Image>(), nullptr);
    EXPECT_EQ(engine.scene()->FindIncludingInactive<Image>(), nullptr);
    Log::SetEnabled(true);
}

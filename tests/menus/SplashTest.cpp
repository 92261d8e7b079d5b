#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SplashMaster.hpp"

#include <gtest/gtest.h>

TEST(SplashMaster, ThePanelShowsTheFirstHueAndIsLeftBehindWithTheBootScene) {
    Engine engine;
    engine.RegisterScene("Splash", [](Scene& s) { BuildSplashScene(s, DefaultInterfaceData()); });
    engine.RegisterScene("Game", [](Scene&) {});
    engine.LoadSceneNow(0);
    auto* splash =
        engine.persistent().FindIncludingInactive<SplashMaster>(); // it outlives the boot scene
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->panelImage, nullptr);
    EXPECT_EQ(splash->panelImage->color,
              HsvToRgb(splash->panelHue / 360.0f, 1, 1).WithAlpha(0.25f));
    EXPECT_NE(splash->panelImage->node().GetComponentInParent<Canvas>(), nullptr) << "drawn";
    for (int i = 0; i < 90 && engine.scene()->name() != "Game"; ++i)
        engine.Tick(1.0 / 60.0);
    EXPECT_EQ(engine.scene()->name(), "Game");
    EXPECT_EQ(engine.scene()->FindIncludingInactive<Image>(), nullptr);
    EXPECT_EQ(engine.persistent().FindIncludingInactive<Image>(), nullptr)
        << "the panel went with the boot scene";
    engine.Tick(1.0 / 60.0);
    // Its work done, the controller goes too (splash is gone now): a reload brings a new one.
    EXPECT_EQ(engine.persistent().FindIncludingInactive<SplashMaster>(), nullptr);
    Log::SetEnabled(true);
}

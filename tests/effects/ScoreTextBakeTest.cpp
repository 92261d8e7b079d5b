// A floating text bakes its glyphs once for its whole life: the digitize tween stretches
// them instead of baking a new atlas every few frames.

#include "EffectsScene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/SceneFont.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/effects/ScoreText.hpp"
#include "game/flow/GameView.hpp"

#include <gtest/gtest.h>
#include <set>

TEST(ScoreText, TheTransitionKeepsOneBakedSize) {
    EffectsScene t([](EffectsMaster& e) { e.scoreTextCount = 1; });
    ASSERT_TRUE(SceneFont::Of(*t.scene));
    t.scene->CreateNode("Camera").AddComponent<CameraComponent>().orthographicSize = 5;
    SoftwareRasterizer device(540, 960);
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());

    t.effects->RequestScoreText({0, 0}, 7);
    const TextRenderer& text = *t.effects->scoreTexts[0]->scoreText;
    std::set<int> baked;
    while (t.effects->scoreTexts[0]->node().activeSelf()) {
        renderer.Render(device, *t.scene);
        device.EndFrame();
        if (text.bakedPixels() > 0) baked.insert(text.bakedPixels());
        t.Frame();
    }
    ASSERT_EQ(baked.size(), 1u);
    // On the bake step of the effects' texts.
    EXPECT_EQ(*baked.begin() % 6, 0);
}

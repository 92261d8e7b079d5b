// The shipped game through SDL's renderer: the cave kept on the device as a picture shows the
// same pixels as the cave sent every frame, over the menu, a round with its crash shake and
// the score screen, letterboxed or not.

#include "CycleGame.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "game/flow/GameView.hpp"
#include "platform/SdlRenderDevice.hpp"
#include "render/NoTargetsDevice.hpp"

namespace {

TEST(KeptCave, ShowsTheSamePixelsAsTheCaveSentEveryFrame) {
    for (float aspect : {0.0f, 0.5f}) {
        SCOPED_TRACE(aspect);
        CycleGame g;
        g.engine.input().SetScreenSize({216, 384});
        auto keeping = SdlRenderDevice::CreateHeadless(216, 384);
        auto sending = SdlRenderDevice::CreateHeadless(216, 384);
        ASSERT_TRUE(keeping && sending);
        (*keeping)->SetFieldAspect(aspect);
        (*sending)->SetFieldAspect(aspect);
        NoTargetsDevice plain(**sending);
        SceneRenderer kept, sent;
        kept.keepStillOver = 0; // kept however little it fills: its pixels are what is checked
        kept.layers.Set(GameDrawingLayers());
        sent.layers.Set(GameDrawingLayers());
        int frames = 0, keptFrames = 0, differing = 0;
        auto compare = [&] {
            kept.Render(**keeping, g.engine);
            sent.Render(plain, g.engine);
            ++frames;
            keptFrames += kept.stats().draw.uploadBytes < sent.stats().draw.uploadBytes;
            auto a = (*keeping)->ReadPixels(), b = plain.ReadPixels();
            ASSERT_TRUE(a && b);
            differing += a->rgba != b->rgba;
            (*keeping)->EndFrame();
            plain.EndFrame();
        };
        ASSERT_TRUE(g.RunUntil([&] {
            compare();
            return g.state() == GameState::MainMenu && g.screen() == UIState::MainMenu;
        }));
        g.Press(Key::Return);
        ASSERT_TRUE(g.RunUntil([&] {
            compare();
            return g.state() == GameState::Playing;
        }));
        g.Press(Key::Left); // into the wall: the crash shakes the camera
        ASSERT_TRUE(g.RunUntil([&] {
            if (g.frame % 3 == 0) compare();
            return g.state() == GameState::Ended && g.screen() == UIState::Ended;
        }));
        EXPECT_EQ(differing, 0) << "of " << frames << " frames";
        EXPECT_GT(keptFrames, frames / 2); // most frames showed the kept picture
    }
}

TEST(KeptCave, TheShippedCaveIsDrawnEachFrameAsItFillsLessThanThePicture) {
    CycleGame g;
    g.engine.input().SetScreenSize({216, 384});
    auto device = SdlRenderDevice::CreateHeadless(216, 384);
    auto other = SdlRenderDevice::CreateHeadless(216, 384);
    ASSERT_TRUE(device && other);
    NoTargetsDevice plain(**other);
    ASSERT_TRUE(g.RunUntil(
        [&] { return g.state() == GameState::MainMenu && g.screen() == UIState::MainMenu; }));
    SceneRenderer shipped, sent;
    shipped.layers.Set(GameDrawingLayers());
    sent.layers.Set(GameDrawingLayers());
    for (int frame = 0; frame < 3; ++frame) {
        shipped.Render(**device, g.engine);
        sent.Render(plain, g.engine);
        EXPECT_EQ(shipped.stats().draw.uploadBytes, sent.stats().draw.uploadBytes) << frame;
        (*device)->EndFrame();
        plain.EndFrame();
    }
}

} // namespace

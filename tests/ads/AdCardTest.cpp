// The stand-in's card as it is drawn: saved as PNGs next to the test binary.

#include "game/ads/AdCard.hpp"
#include "TestPaths.hpp"
#include "engine/TestScene.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/flow/GameView.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
std::string OutputPath(const std::string& name) {
    return (std::filesystem::path(BitcaveBinary()).parent_path() / name).string();
}
// Alpha is left out, so the sum runs from 0 for black to 765 for white.
int Brightness(Rgba8 c) {
    return c.r + c.g + c.b;
}
} // namespace

TEST(AdCard, CoversTheScreenAndShowsTheSkipControlOnlyWhenItWorks) {
    TestScene t;
    t.engine.input().SetScreenSize({540, 960});
    SoftwareRasterizer device(540, 960);
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    auto& ads = t.scene->CreateNode("Ads").AddComponent<StandInAdService>();
    ads.readyDelay = 0;
    ads.videoTime = 4;
    ads.skipTime = 2;
    ads.Initialize("look");
    t.Frame();
    ads.Show("EarnBits");
    // The card is looked for under the newest child of the root, so nothing else may be added
    // there between Show and this line.
    AdCard* card = t.scene->root().children().back()->GetComponentInChildren<AdCard>();
    ASSERT_NE(card, nullptr);

    auto shot = [&](const char* name) {
        renderer.Render(device, *t.scene);
        auto image = device.ReadPixels();
        EXPECT_TRUE(WriteFramePng(device, OutputPath(name)));
        return *image;
    };
    // The two pictures must fall on either side of skipTime and before videoTime ends: at 60
    // frames a second they come at 0.5 and 2.5 seconds, against limits of 2 and 4.
    t.Frames(30);
    PixelImage early = shot("ad_card_early.png");
    t.Frames(120);
    PixelImage late = shot("ad_card_skippable.png");

    // The centre plus 0.4 of the width is nine tenths of the way across: in a control 100 wide, 10
    // from its right edge.
    Vec2 skip = card->skipRect().Center() + Vec2{card->skipRect().Size().x * 0.4f, 0};
    EXPECT_GT(Brightness(late.At(int(skip.x), int(skip.y))),
              Brightness(early.At(int(skip.x), int(skip.y))) + 20);
    Rgba8 corner = late.At(5, 950);
    EXPECT_LT(Brightness(corner), 60) << "the backdrop covers the game";
    EXPECT_GT(corner.a, 240);
}

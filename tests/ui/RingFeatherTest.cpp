// A ring's line can fade in over a width inside it (a spotlight's soft edge): clear inside the
// fade, shading up across it, solid on the line.

#include "UiFixture.hpp"

#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

#include <gtest/gtest.h>

TEST(RingFeather, ARingFadesInAcrossItsFeather) {
    UiFixture f;
    f.engine.input().SetScreenSize({1080, 1920}); // one reference pixel is one pixel
    // Centred at (540, 960): the line from radius 300 to 400, fading in from 200 to 300.
    f.Build("[Test.widgets.spot]\nanchor = [0.5, 0.5]\nsize = [800, 800]\n"
            "image = { shape = \"Ring\", thickness = 100, feather = 100, color = \"#ffffff\" }\n");
    SoftwareRasterizer device(1080, 1920);
    SceneRenderer renderer;
    renderer.Render(device, *f.scene);
    auto pixels = device.ReadPixels();
    ASSERT_TRUE(pixels);
    auto at = [&](int radius) { return int(pixels->At(540 + radius, 960).r); };
    EXPECT_LT(at(150), 3) << "clear inside the fade";
    EXPECT_GT(at(250), 80) << "half way up";
    EXPECT_LT(at(250), 175);
    EXPECT_LT(at(225), at(275)) << "shading up outward";
    EXPECT_GT(at(350), 250) << "solid on the line";
    EXPECT_LT(at(450), 3) << "nothing outside it";
}

// A rect with a round hole is the cheap way to draw a spotlight: inside the circle a ring as wide
// as the rect would draw, it must draw the ring's pixels, and it fills the rect's corners too.

#include "UiFixture.hpp"

#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
struct Shot {
    std::unique_ptr<SoftwareRasterizer> device;
    PixelImage pixels;
};

Shot Draw(Vec2 screen, const std::string& image) {
    UiFixture f;
    f.engine.input().SetScreenSize(screen);
    f.Build("[Test.widgets.spot]\nanchor = [0.5, 0.5]\nsize = [800, 800]\nimage = " + image + "\n");
    Shot shot{std::make_unique<SoftwareRasterizer>(int(screen.x), int(screen.y)), {}};
    SceneRenderer renderer;
    renderer.Render(*shot.device, *f.scene);
    auto pixels = shot.device->ReadPixels();
    if (pixels) shot.pixels = std::move(*pixels);
    return shot;
}
} // namespace

TEST(HoleShape, DrawsWhatAWideRingDrewInsideItsCircle) {
    // The ring's hole: radius 400 - 250 = 150, fading in from 90.
    const std::string ring =
        "{ shape = \"Ring\", thickness = 250, feather = 60, color = \"#ffffff9e\" }";
    const std::string hole = "{ shape = \"Hole\", radius = 150, feather = 60, color = "
                             "\"#ffffff9e\" }";
    for (Vec2 screen : {Vec2{1080, 1920}, Vec2{1440, 3200}, Vec2{540, 960}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Shot a = Draw(screen, ring), b = Draw(screen, hole);
        ASSERT_EQ(a.pixels.width, b.pixels.width);
        const float scale = screen.x / 1080; // pixels per reference pixel
        const Vec2 centre = screen * 0.5f;
        int worst = 0, darkened = 0;
        for (int y = 0; y < b.pixels.height; y += 2)
            for (int x = 0; x < b.pixels.width; x += 2) {
                const float d = (Vec2{float(x) + 0.5f, float(y) + 0.5f} - centre).Length();
                if (d > (400 - 8) * scale) continue; // the ring's own outer edge
                // The hole's rim may be cut into fewer chords (its radius sets the count).
                if (std::fabs(d - 150 * scale) < 1.5f) continue;
                const size_t at = (size_t(y) * size_t(b.pixels.width) + size_t(x)) * 4;
                for (size_t c = 0; c < 4; ++c)
                    worst = std::max(
                        worst, std::abs(int(a.pixels.rgba[at + c]) - int(b.pixels.rgba[at + c])));
                darkened += b.pixels.rgba[at] > 80;
            }
        EXPECT_LE(worst, 2);
        EXPECT_GT(darkened, 1000) << "the shapes drew something";
        // Beyond the circle, in the rect's corner (the screen is cleared black): the ring drew
        // nothing, the hole fills it.
        const int cx = int(centre.x + 390 * scale), cy = int(centre.y + 390 * scale);
        EXPECT_LT(a.pixels.At(cx, cy).r, 3);
        EXPECT_GT(b.pixels.At(cx, cy).r, 80);
        // In the middle of the hole both are clear.
        EXPECT_LT(b.pixels.At(int(centre.x), int(centre.y)).r, 3);
    }
}

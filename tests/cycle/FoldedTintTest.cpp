// The shipped game through the rasterizer: the theme's tint over the whole field, folded into
// the colours of what it covers, shows the pixels of the tint drawn over them (to three levels
// of a byte: each colour is rounded once more when folded, and translucent layers stack) over the
// menu, a round with its crash and the score screen, and the frame fills one field's worth of
// pixels less. The menu's spotlight folds too, all but its hole's square, which is drawn again.

#include "CycleGame.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "game/flow/GameView.hpp"

namespace {

TEST(FoldedTint, ShowsThePixelsOfTheTintDrawnOverEverything) {
    CycleGame g;
    g.engine.input().SetScreenSize({216, 384});
    SoftwareRasterizer folding(216, 384), drawing(216, 384);
    SceneRenderer folded, drawn;
    drawn.foldOverlays = false;
    for (SceneRenderer* r : {&folded, &drawn})
        r->layers.Set(GameDrawingLayers());
    int frames = 0, worst = 0, lessFill = 0;
    int64_t saved = 0; // the last frame's fill, drawn less folded
    auto compare = [&] {
        folded.Render(folding, g.engine);
        drawn.Render(drawing, g.engine);
        ++frames;
        const int64_t field = 216 * 384;
        saved = drawing.pixelsFilled() - folding.pixelsFilled();
        lessFill += saved >= field;
        const std::vector<uint8_t>&a = folding.frame().rgba, &b = drawing.frame().rgba;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    };
    ASSERT_TRUE(g.RunUntil([&] {
        compare();
        return g.state() == GameState::MainMenu && g.screen() == UIState::MainMenu;
    }));
    for (int i = 0; i < 90; ++i) { // the spotlight fades in
        g.Frame();
        compare();
    }
    // The tint and the spotlight but its hole's square.
    EXPECT_GT(saved, 216 * 384 * 3 / 2);
    g.Press(Key::Return);
    ASSERT_TRUE(g.RunUntil([&] {
        compare();
        return g.state() == GameState::Playing;
    }));
    g.Press(Key::Left); // into the wall: the crash shakes the camera and flashes
    ASSERT_TRUE(g.RunUntil([&] {
        if (g.frame % 3 == 0) compare();
        return g.state() == GameState::Ended && g.screen() == UIState::Ended;
    }));
    EXPECT_LE(worst, 3) << "of " << frames << " frames";
    EXPECT_GT(lessFill, frames / 2); // the tint is up on most frames
}

} // namespace

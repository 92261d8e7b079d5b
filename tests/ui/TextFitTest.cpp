// A text that shrinks to fit its rect keeps the largest size that fits: a wrapped one breaks its
// lines afresh at each size instead of shrinking by the lines it broke into at its full size.

#include "UiFixture.hpp"

#include "engine/render/Font.hpp"
#include "engine/render/SceneFont.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(TextFit, AWrappedTextShrinksOnlyAsFarAsItMust) {
    UiFixture f;
    f.engine.input().SetScreenSize({1080, 1920}); // one reference pixel is one pixel
    Font* font = SceneFont::Of(*f.scene);
    ASSERT_NE(font, nullptr);
    TextFormat format;
    format.style = FontStyle::Bold;
    // Two lines high; wide enough for two words a line at 36 pixels, not at 40.
    format.size = 40;
    const float high = font->Measure("Ag\nAg", format).y;
    format.size = 36;
    const float wide = font->Measure("aaaa bbbb", format).x + 1;
    struct Case {
        bool wrap;
        float least, most; // the size it draws at
    } cases[] = {
        {true, 34, 40}, // two lines at a little under 40, not four lines at 20
        {false, 1, 20}, // one line: shrunk until the whole line is as wide as the rect
    };
    for (const Case& c : cases) {
        f.Build("[Test.widgets.t]\nanchor = [0, 1]\npivot = [0, 1]\nsize = [" +
                std::to_string(wide) + ", " + std::to_string(high) +
                "]\ntext = { content = \"aaaa bbbb cccc dddd\", size = 40, bold = true, wrap = " +
                (c.wrap ? "true" : "false") + ", shrinkToFit = true }\n");
        SoftwareRasterizer device(1080, 1920);
        SceneRenderer renderer;
        renderer.Render(device, *f.scene);
        const float drawn = f.canvas->Get<Text>("t")->drawnPixels();
        EXPECT_GE(drawn, c.least) << (c.wrap ? "wrapped" : "one line");
        EXPECT_LE(drawn, c.most) << (c.wrap ? "wrapped" : "one line");
    }
}

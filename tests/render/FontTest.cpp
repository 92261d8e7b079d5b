// Text layout with DejaVu Sans: measuring, kerning, lines, alignment and the styles.

#include "engine/render/Font.hpp"
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One font is loaded for the whole suite and shared, atlases included, so what one test bakes is
// still there for the next. Tests that count or compare atlases from a clean start make their own
// font instead.
class FontTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto loaded = Font::LoadDefault();
        ASSERT_TRUE(loaded) << loaded.error();
        font = loaded.value();
    }
    static void TearDownTestSuite() { font.reset(); }
    static TextFormat Format(float size, FontStyle style = FontStyle::Normal) {
        TextFormat f;
        f.size = size;
        f.style = style;
        return f;
    }
    // Builds into a new mesh and records a failure if no atlas comes back. The default rect is
    // empty and sits at the origin.
    static Mesh Build(std::string_view text, const TextFormat& f,
                      Bounds2 rect = Bounds2::FromMinMax({0, 0}, {0, 0})) {
        Mesh m;
        EXPECT_NE(font->Build(text, f, rect, Color::White(), m), nullptr);
        return m;
    }
    static std::shared_ptr<Font> font;
};
std::shared_ptr<Font> FontTest::font;

TEST_F(FontTest, MeasureGrowsWithTextAndSize) {
    Vec2 a = font->Measure("Bitcave", Format(20));
    Vec2 b = font->Measure("Bitcave!", Format(20));
    Vec2 big = font->Measure("Bitcave", Format(40));
    EXPECT_GT(a.x, 40);
    EXPECT_GT(b.x, a.x);
    EXPECT_NEAR(big.x, 2 * a.x, 0.5f);
    // One line is as tall as ascent plus descent; LineHeight only matters as the step between
    // lines.
    EXPECT_NEAR(a.y, font->Ascent(20) + font->Descent(20), 1e-3f);
    EXPECT_EQ(font->Measure("", Format(20)).x, 0);
}

TEST_F(FontTest, KerningPullsPairsTogether) {
    TextFormat f = Format(40);
    // Taking off 1 demands a gain of more than a pixel, so rounding alone cannot pass for kerning.
    EXPECT_LT(font->Measure("AV", f).x, font->Measure("A", f).x + font->Measure("V", f).x - 1);
}

TEST_F(FontTest, LinesStackAndWrap) {
    TextFormat f = Format(20);
    // The second line is shorter, so the width must stay that of the longest line while the height
    // grows by one step.
    Vec2 one = font->Measure("wide line", f), two = font->Measure("wide line\nab", f);
    EXPECT_FLOAT_EQ(two.x, one.x);
    EXPECT_NEAR(two.y - one.y, font->LineHeight(20), 1e-3f);

    // Just wide enough for two words, so four words must break after the second.
    f.wrapWidth = font->Measure("alpha beta", f).x + 1;
    Vec2 wrapped = font->Measure("alpha beta alpha beta", f);
    EXPECT_LE(wrapped.x, f.wrapWidth);
    EXPECT_NEAR(wrapped.y, one.y + font->LineHeight(20), 1e-3f); // two lines
    f.wrapWidth = 5; // narrower than any word: one word a line, nothing lost
    // Three words on three lines are two line steps taller than one line.
    EXPECT_NEAR(font->Measure("a b c", f).y, one.y + 2 * font->LineHeight(20), 1e-3f);
}

TEST_F(FontTest, AlignmentPlacesTheBlockInTheRect) {
    const Bounds2 rect = Bounds2::FromMinMax({10, 20}, {210, 120});
    struct Case {
        TextAlign h;
        TextVerticalAlign v;
        float expectX, expectY; // where the ink's matching edge or centre should be
    } cases[] = {
        {TextAlign::Left, TextVerticalAlign::Top, 10, 20},
        {TextAlign::Center, TextVerticalAlign::Middle, 110, 70},
        {TextAlign::Right, TextVerticalAlign::Bottom, 210, 120},
    };
    for (const Case& c : cases) {
        TextFormat f = Format(24);
        f.align = c.h;
        f.verticalAlign = c.v;
        Bounds2 ink = Build("HHHH", f, rect).Bounds();
        float x = c.h == TextAlign::Left    ? ink.min.x
                  : c.h == TextAlign::Right ? ink.max.x
                                            : ink.Center().x;
        // The ink starts a little inside the letter's advance box, hence the allowance of 3
        // pixels.
        EXPECT_NEAR(x, c.expectX, 3) << static_cast<int>(c.h);
        // Capitals sit between the baseline and the ascent, so test the box the layout uses.
        float top = c.v == TextVerticalAlign::Top      ? c.expectY
                    : c.v == TextVerticalAlign::Middle ? c.expectY - font->Measure("H", f).y / 2
                                                       : c.expectY - font->Measure("H", f).y;
        // In the middle case the line's box starts half its height above y = 70. The baseline is
        // one ascent below the top of the box, and as H has no descender, its lowest ink lies on
        // it.
        float baseline = top + font->Ascent(24);
        EXPECT_NEAR(ink.max.y, baseline, 1.5f);
    }
}

TEST_F(FontTest, SmallCapitalsAreCapitalsAtFourFifths) {
    Bounds2 caps = Build("HEX", Format(50)).Bounds();
    Bounds2 small = Build("hex", Format(50, FontStyle::SmallCaps)).Bounds();
    Bounds2 lower = Build("hex", Format(50)).Bounds();
    // At size 50 the small capitals should be as tall as capitals at size 40.
    EXPECT_NEAR(small.Size().y, caps.Size().y * Font::kSmallCapsScale, 2.0f);
    EXPECT_NEAR(small.max.y, caps.max.y, 1.0f); // same baseline
    EXPECT_LT(small.Size().x, caps.Size().x * 0.85f);
    // Differs from plain lowercase as well, so the letters really were exchanged for capitals and
    // not just shrunk.
    EXPECT_NE(small.Size().y, lower.Size().y);
    // Capitals stay full size under small caps.
    EXPECT_NEAR(Build("HEX", Format(50, FontStyle::SmallCaps)).Bounds().Size().y, caps.Size().y,
                0.5f);
}

TEST_F(FontTest, ItalicShearsEveryQuadAboutTheBaseline) {
    Mesh upright = Build("Il", Format(40));
    Mesh italic = Build("Il", Format(40, FontStyle::Italic));
    ASSERT_EQ(italic.vertices.size(), upright.vertices.size());
    // Four vertices make one glyph, with q at the top left and q + 3 at the bottom left. Upright
    // they share an x; in italics the top moves right in proportion to the height, and y grows
    // downward, so the height is positive.
    for (size_t q = 0; q < italic.vertices.size(); q += 4) {
        const auto& v = italic.vertices;
        float height = v[q + 3].position.y - v[q].position.y;
        EXPECT_NEAR(v[q].position.x - v[q + 3].position.x, height * Font::kItalicShear, 1e-3f);
        EXPECT_EQ(upright.vertices[q].position.x, upright.vertices[q + 3].position.x);
    }
}

TEST_F(FontTest, BoldUsesTheHeavierFace) {
    // A margin of 5 pixels shows that the advances come from another face and not from the normal
    // one.
    EXPECT_GT(font->Measure("Best 987", Format(30, FontStyle::Bold)).x,
              font->Measure("Best 987", Format(30)).x + 5);
}

TEST_F(FontTest, SignsAndUnknownCharacters) {
    // Two glyphs of two triangles each, although each sign takes several bytes in UTF-8.
    EXPECT_EQ(Build("×•", Format(20)).TriangleCount(), 4u);
    // A character outside the baked set shows as a question mark.
    Mesh unknown = Build("€", Format(20)), question = Build("?", Format(20));
    ASSERT_EQ(unknown.vertices.size(), 4u);
    EXPECT_EQ(unknown.vertices[0].uv, question.vertices[0].uv);
    EXPECT_EQ(Build(" \n ", Format(20)).TriangleCount(), 0u); // spaces draw nothing
}

TEST_F(FontTest, AtlasesAreSharedPerRoundedSizeAndBounded) {
    Mesh m;
    // 9.8 and 10.2 both round to 10, so the two builds get the same texture.
    auto a = font->Build("x", Format(9.8f), {}, Color::White(), m);
    auto b = font->Build("x", Format(10.2f), {}, Color::White(), m);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->format(), TextureFormat::Alpha8);
    // Fifty different sizes, far more than the cache may hold, so the oldest pages have to go.
    for (int size = 10; size < 60; ++size)
        font->Build("x", Format(float(size)), {}, Color::White(), m);
    EXPECT_LE(font->CachedAtlasCount(), 16);
    // An evicted atlas lives on while a mesh holds it.
    EXPECT_GT(a->width(), 0);
}

TEST_F(FontTest, AtlasHoldsCoverageForVisibleGlyphs) {
    Mesh m;
    auto atlas = font->Build("A", Format(32), {}, Color::White(), m);
    ASSERT_EQ(m.vertices.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad, so their uvs span the glyph's box in the
    // atlas. Scaled by the atlas size they give the texels to count, and those above 128 are more
    // than half covered.
    Vec2 uv0 = m.vertices[0].uv, uv1 = m.vertices[2].uv;
    int inked = 0;
    for (int y = int(uv0.y * atlas->height()); y < int(uv1.y * atlas->height()); ++y)
        for (int x = int(uv0.x * atlas->width()); x < int(uv1.x * atlas->width()); ++x)
            inked += atlas->pixels()[y * atlas->width() + x] > 128;
    EXPECT_GT(inked, 50);
}

TEST_F(FontTest, AnAtlasHoldsOnlyTheGlyphGroupsItsSizeShows) {
    // A fresh font, so no other test has baked this size.
    auto own = Font::LoadDefault();
    ASSERT_TRUE(own) << own.error();
    Font& f = **own;
    // Counts the texels with any coverage at all.
    auto inked = [](const Texture& t) {
        return std::count_if(t.pixels().begin(), t.pixels().end(), [](uint8_t a) { return a; });
    };
    Mesh digits;
    auto numbers = f.Build("1234", Format(150), {}, Color::White(), digits);
    ASSERT_TRUE(numbers);
    // Digits and a few signs at 150 px: a tenth of what every glyph takes (2048 x 1024).
    EXPECT_LT(numbers->width() * numbers->height(), 512 * 512);
    // More than a quarter of the page must be inked, so a page that is small but mostly empty
    // fails too.
    EXPECT_GT(inked(*numbers), numbers->width() * numbers->height() / 4) << "tightly packed";
    const uint32_t generation = f.AtlasGeneration();

    // Other digits and signs are there already; capitals pack the atlas again.
    Mesh more;
    // Other digits and signs belong to a group already baked: same texture and same generation, so
    // meshes built earlier stay valid.
    EXPECT_EQ(f.Build("98765 +3", Format(150), {}, Color::White(), more), numbers);
    EXPECT_EQ(f.AtlasGeneration(), generation);
    Mesh words;
    // Capitals are a new group, so a larger page replaces the old one. The changed generation
    // tells holders of older meshes that new builds use another texture.
    auto both = f.Build("BEST 42", Format(150), {}, Color::White(), words);
    ASSERT_TRUE(both);
    EXPECT_NE(both, numbers);
    EXPECT_NE(f.AtlasGeneration(), generation) << "texts built on the old texture rebuild";
    EXPECT_GT(both->width() * both->height(), numbers->width() * numbers->height());
    // The old mesh still samples its own texture, which it keeps alive.
    EXPECT_GT(inked(*numbers), 0);
    // The same digits in the new atlas cover as many pixels as in the old one.
    ASSERT_EQ(words.vertices.size(), 6u * 4u);
    Mesh again;
    EXPECT_EQ(f.Build("42", Format(150), {}, Color::White(), again), both);
    // BEST takes four quads of four vertices, so the 4 of "BEST 42" starts at vertex 16; the space
    // adds none. Equal uvs show that both texts use the same glyphs in the page.
    for (size_t v = 0; v < again.vertices.size(); ++v)
        EXPECT_EQ(again.vertices[v].uv, words.vertices[16 + v].uv);
    // The new page took the place of the old one at this size and does not count beside it.
    EXPECT_EQ(f.CachedAtlasCount(), 1);
}

TEST_F(FontTest, FontsOnTheSameFacesTakeAPageAlreadyBaked) {
    // Both fonts use the faces of the shared font but start with no atlases of their own, so a
    // page can match only by being passed between them.
    auto first = font->WithOwnAtlases();
    auto second = font->WithOwnAtlases();
    Mesh a, b;
    auto page = first->Build("SCORE 12", Format(37), {}, Color::White(), a);
    ASSERT_TRUE(page);
    EXPECT_EQ(second->Build("SCORE 12", Format(37), {}, Color::White(), b), page)
        << "the same glyphs at the same size: not rasterised again";
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (size_t v = 0; v < a.vertices.size(); ++v)
        EXPECT_EQ(a.vertices[v].uv, b.vertices[v].uv);
    EXPECT_EQ(second->CachedAtlasCount(), 1) << "each font still keeps its own atlases";

    Mesh c;
    // Adding lowercase must not change the page the first font still uses, so the second font
    // moves to a different one.
    auto more = second->Build("score", Format(37), {}, Color::White(), c);
    EXPECT_NE(more, page) << "lowercase added: a page of its own";
    EXPECT_EQ(first->Build("SCORE 12", Format(37), {}, Color::White(), a), page)
        << "the first font's atlas is untouched";

    // Loading the default font again makes separate faces, even though the glyphs would look the
    // same.
    auto otherFaces = Font::LoadDefault();
    ASSERT_TRUE(otherFaces) << otherFaces.error();
    Mesh d;
    EXPECT_NE((*otherFaces)->Build("SCORE 12", Format(37), {}, Color::White(), d), page)
        << "pages go only to fonts on the same faces";
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    std::u32string out;
    // C3 97 is a two-byte sequence for D7, and E2 80 A2 a three-byte one for 2022.
    DecodeUtf8("a\xC3\x97\xE2\x80\xA2", out);
    EXPECT_EQ(out, (std::u32string{U'a', 0xD7, 0x2022}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    DecodeUtf8("\xFF"
               "b\xE2\x80",
               out);
    // FF can never start a character and becomes one replacement; the cut-off E2 80 at the end
    // becomes one for each byte. Nothing from the first call remains, so decoding replaces the
    // output.
    EXPECT_EQ(out, (std::u32string{0xFFFD, U'b', 0xFFFD, 0xFFFD}));
}

TEST(FontLoad, MissingFileIsAnError) {
    auto r = Font::Load("/nonexistent/font.ttf", "");
    ASSERT_FALSE(r);
    // The message has to name the path, so that whoever reads it knows which file failed.
    EXPECT_NE(r.error().find("/nonexistent/font.ttf"), std::string::npos);
}

} // namespace

// Draws shapes and text into the headless surface and checks what landed in the pixels.

#include "engine/render/SoftwareRasterizer.hpp"
#include "TestPaths.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/Shapes.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string OutputPath(const std::string& name) {
    return (std::filesystem::path(BitcaveBinary()).parent_path() / name).string();
}

// The largest gap among red, green and blue; alpha is left out. The bytes are promoted to int
// before the subtraction, so a darker first colour gives a negative number for abs rather than
// wrapping round.
int Diff(Rgba8 a, Rgba8 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class HeadlessRender : public ::testing::Test {
  protected:
    void SetUp() override {
        device = std::make_unique<SoftwareRasterizer>(270, 480);
        camera.orthographicSize = 5;
        camera.background = {0.08f, 0.10f, 0.18f, 1};
    }
    // Looks up the pixel under a world point through the same camera and field that place the
    // shapes, so the checks can be written in world units. The cast drops the fraction, and the
    // point has to lie inside the image.
    Rgba8 Pixel(const PixelImage& image, Vec2 world) {
        Vec2 p = camera.WorldToPixel(world, device->FieldRect());
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    std::unique_ptr<SoftwareRasterizer> device;
    Camera camera;
    DrawList list;
};

TEST_F(HeadlessRender, ShapesAndTextLandInThePixels) {
    const Color red{0.9f, 0.15f, 0.2f, 1};
    Mesh shapes;
    Shapes::FillCircle(shapes, {-1.2f, 3}, 1.0f, red);
    Shapes::FillRadialGradient(shapes, {1.3f, 3}, 1.0f, {1, 1, 0.6f, 1}, {1, 0.5f, 0, 0.0f});
    Vec2 star[10];
    // Ten corners 36 degrees apart, starting at 90 degrees, alternate between the outer radius 1.1
    // and the inner 0.45. Corner 0 is (-1.2, 0.7 + 1.1) = (-1.2, 1.8); corner 1 sits at 126
    // degrees on the inner radius.
    for (int i = 0; i < 10; ++i) {
        float a = (90 + i * 36) * kDeg2Rad, r = i % 2 ? 0.45f : 1.1f;
        star[i] = {-1.2f + std::cos(a) * r, 0.7f + std::sin(a) * r};
    }
    Shapes::FillPolygon(shapes, star, {0.3f, 0.9f, 0.5f, 1});
    Shapes::FillRoundedRect(shapes, Bounds2::FromMinMax({0.4f, 0}, {2.3f, 1.4f}), 0.35f,
                            {0.3f, 0.5f, 1, 1});
    Shapes::FillCapsule(shapes, {-2.2f, -1.2f}, {-0.4f, -0.7f}, 0.3f, {1, 1, 1, 1});
    Shapes::FillRing(shapes, {1.3f, -1.1f}, 0.45f, 0.7f, {1, 0.8f, 0.2f, 1}, 30, 300);
    Vec2 zigzag[] = {{-2.2f, -2.4f}, {-1.4f, -1.8f}, {-0.6f, -2.5f},
                     {0.2f, -1.9f},  {1.0f, -2.6f},  {2.0f, -2.0f}};
    Shapes::StrokePolyline(shapes, zigzag, 0.12f, {0.9f, 0.5f, 1, 1}, Shapes::LineCap::Round);

    auto font = Font::LoadDefault();
    ASSERT_TRUE(font) << font.error();
    Mesh text, boldText, smallText; // one mesh per atlas
    TextFormat f;
    f.size = 20;
    f.align = TextAlign::Center;
    // Text rows are given in output pixels, since the text meshes are later added with the
    // identity transform. Each row has no height of its own: its top and bottom are the same y,
    // and only the width matters for centring.
    Bounds2 row = Bounds2::FromMinMax({0, 372}, {270, 372});
    auto atlas = (*font)->Build("Bitcave 1234 ×2 •", f, row, Color::White(), text);
    f.style = FontStyle::Bold;
    row.min.y = row.max.y = 398;
    auto boldAtlas = (*font)->Build("Best 987", f, row, {1, 0.85f, 0.3f, 1}, boldText);
    // This run goes into the same mesh as the first one and is later drawn with that run's atlas,
    // which is why its own result is not kept. Bold text and the size 11 text get a mesh and an
    // atlas each.
    f.style = FontStyle::Italic | FontStyle::SmallCaps;
    row.min.y = row.max.y = 424;
    (*font)->Build("Tap to Start", f, row, {0.6f, 0.9f, 1, 1}, text);
    f.style = FontStyle::Normal;
    f.size = 11;
    row.min.y = row.max.y = 452;
    auto smallAtlas = (*font)->Build("small print: AVAWAY To", f, row, Color::White(), smallText);

    PixelRect field = device->FieldRect();
    device->BeginFrame(camera.background);
    list.Clear();
    // The shapes are in world units and need the camera's matrix, unlike the text. Each text mesh
    // must be paired with the atlas its Build returned, or its texture coordinates would point at
    // other glyphs.
    list.AddMesh(shapes, camera.WorldToPixelMatrix(field));
    list.AddMesh(text, Affine2::Identity(), Color::White(), atlas.get());
    list.AddMesh(boldText, Affine2::Identity(), Color::White(), boldAtlas.get());
    list.AddMesh(smallText, Affine2::Identity(), Color::White(), smallAtlas.get());
    list.Submit(*device);
    auto image = device->ReadPixels();
    device->EndFrame();
    ASSERT_TRUE(image);
    // The frame has already ended here, so this also relies on the rasterizer keeping its pixels
    // until the next BeginFrame.
    ASSERT_TRUE(WriteFramePng(*device, OutputPath("render_shapes.png")));

    Rgba8 bg = ToRgba8(camera.background), fill = ToRgba8(red);
    EXPECT_LE(Diff(Pixel(*image, {-1.2f, 3}), fill), 2);
    EXPECT_LE(Diff(Pixel(*image, {-2.6f, 4.6f}), bg), 2);
    // Along the circle's rightmost row, one pixel sits between the fill and the background.
    Vec2 edge = camera.WorldToPixel({-0.2f, 3}, field);
    // The circle is centred at x -1.2 with radius 1, which puts its right edge at -0.2. Seven
    // pixels, three to either side of that edge, are enough to see the whole change from fill to
    // background.
    int y = static_cast<int>(edge.y), blended = 0;
    for (int x = static_cast<int>(edge.x) - 3; x <= static_cast<int>(edge.x) + 3; ++x) {
        Rgba8 p = image->At(x, y);
        // A pixel counts as blended when it is clearly neither colour. None at all would mean a
        // hard, jagged edge; more than two would mean a blurred one.
        if (Diff(p, fill) > 20 && Diff(p, bg) > 20) ++blended;
    }
    EXPECT_GE(blended, 1);
    EXPECT_LE(blended, 2);
}

} // namespace

namespace {

RenderVertex V(float x, float y, Rgba8 c, Vec2 uv = {}) {
    return {{x, y}, c, uv};
}

TEST(SoftwareRasterizer, TranslucentNeighboursNeverBlendASeamTwiceOrLeaveAGap) {
    SoftwareRasterizer device(64, 64);
    device.BeginFrame(Color::Black());
    // A fan of triangles with fractional corners around one point, half transparent.
    const Rgba8 half{255, 255, 255, 128};
    std::vector<RenderVertex> v = {V(31.3f, 30.7f, half)};
    // The thirteenth rim point, at 360 degrees, falls on the first again, so the last triangle {0,
    // 12, 13} closes the fan without a special case.
    for (int i = 0; i <= 12; ++i) {
        float a = i * 30 * kDeg2Rad;
        v.push_back(V(31.3f + 25 * std::cos(a), 30.7f + 25 * std::sin(a), half));
    }
    std::vector<uint32_t> idx;
    for (uint32_t i = 1; i <= 12; ++i)
        idx.insert(idx.end(), {0, i, i + 1});
    device.DrawTriangles(v.data(), int(v.size()), idx.data(), int(idx.size()), kNoTexture);
    const PixelImage& img = device.frame();
    // This square stays inside the fan: its farthest corner is about 22 pixels from the centre,
    // while the rim's edges come no nearer than 25 × cos 15° ≈ 24. White at alpha 128 over black
    // gives 128. A seam blended twice would give about 192, and a gap would give 0.
    for (int y = 15; y < 46; ++y)
        for (int x = 16; x < 47; ++x)
            ASSERT_EQ(img.At(x, y).r, 128) << x << "," << y;
}

// One colour over every byte value beneath, on a large triangle and on small ones (which take
// other ways through the fill), gives exactly the per-pixel blend: src * k + under * (1 - k),
// k = alpha / 255, rounded, the alpha channel alpha + under * (1 - k).
TEST(SoftwareRasterizer, FlatFillsBlendExactlyAsEachPixelAlone) {
    const Rgba8 colours[] = {{255, 255, 255, 255}, {201, 7, 99, 1},    {13, 240, 128, 41},
                             {255, 0, 77, 77},     {90, 180, 30, 128}, {3, 254, 250, 200},
                             {128, 64, 32, 254},   {50, 60, 70, 0}};
    const int w = 67, h = 64; // rows of whole blocks of four pixels and a few left over
    SoftwareRasterizer device(w, h);
    for (const Rgba8& c : colours)
        for (bool large : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << ","
                                            << int(c.a) << (large ? " large" : " small"));
            std::vector<RenderVertex> v;
            std::vector<uint32_t> idx;
            // The large case is one 67-pixel square reaching past the bottom edge. The small one
            // is 9 × 8 squares of 8 pixels, the last column reaching past the right edge.
            // Neighbours share their edges exactly, so every pixel is still covered once.
            const float step = large ? float(w) : 8.0f;
            for (float y = 0; y < h; y += step)
                for (float x = 0; x < w; x += step) {
                    // Indices count from the start of the whole vertex list, so each square's six
                    // are offset by the vertices already there.
                    const uint32_t at = uint32_t(v.size());
                    v.insert(v.end(), {V(x, y, c), V(x + step, y, c), V(x + step, y + step, c),
                                       V(x, y + step, c)});
                    idx.insert(idx.end(), {at, at + 1, at + 2, at, at + 2, at + 3});
                }
            const float k = c.a * (1.0f / 255.0f), inv = 1.0f - k;
            // Red and blue climb from 0 to 255 while green and alpha fall from 255 to 0, so each
            // channel meets every byte value in 256 frames.
            for (int under = 0; under < 256; ++under) {
                device.BeginFrame({under / 255.0f, (255 - under) / 255.0f, under / 255.0f,
                                   (255 - under) / 255.0f});
                // The expected colour starts from the byte the clear really left, so the rounding
                // of the clear colour plays no part in the comparison.
                const Rgba8 before = device.frame().At(0, 0);
                device.DrawTriangles(v.data(), int(v.size()), idx.data(), int(idx.size()),
                                     kNoTexture);
                // Adding 0.5 before the cast rounds to nearest. Red 90 at alpha 128 over 100: k is
                // about 0.502, so 45.18 + 49.80 + 0.5 = 95.48, stored as 95. Alpha passes its own
                // value as the source instead of multiplying it by k.
                auto blend = [&](float src, uint8_t d) {
                    return c.a == 0 ? d : uint8_t(src + d * inv + 0.5f);
                };
                const Rgba8 want{blend(c.r * k, before.r), blend(c.g * k, before.g),
                                 blend(c.b * k, before.b), blend(float(c.a), before.a)};
                const PixelImage& img = device.frame();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(img.At(x, y), want) << x << "," << y << " over " << under;
            }
        }
}

TEST(SoftwareRasterizer, ClipRectBoundsTheDrawing) {
    SoftwareRasterizer device(32, 32);
    device.BeginFrame(Color::Black());
    PixelRect clip{8, 8, 4, 4};
    device.SetClipRect(&clip);
    const Rgba8 red{255, 0, 0, 255};
    RenderVertex quad[] = {V(0, 0, red), V(32, 0, red), V(32, 32, red), V(0, 32, red)};
    uint32_t idx[] = {0, 1, 2, 0, 2, 3};
    device.DrawTriangles(quad, 4, idx, 6, kNoTexture);
    int redPixels = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The flag picks the expected red and also adds 0 or 1 to the tally. The tally checks
            // the rectangle itself: 4 × 4 gives 16.
            bool in = clip.Contains(x, y);
            EXPECT_EQ(device.frame().At(x, y).r, in ? 255 : 0);
            redPixels += in;
        }
    EXPECT_EQ(redPixels, 16);
    EXPECT_EQ(device.pixelsFilled(), 32 * 32 + 16); // the clear, then what the clip let through
    // A new frame starts the count afresh, otherwise it would read 1040 + 1024 = 2064. The clip
    // was not lifted before this, yet the clear still counts the whole surface.
    device.BeginFrame(Color::Black());
    EXPECT_EQ(device.pixelsFilled(), 32 * 32);
}

TEST(SoftwareRasterizer, TexturesAreSampledBilinearlyAndTinted) {
    SoftwareRasterizer device(8, 8);
    const uint8_t alpha[] = {0, 255}; // 2 × 1: transparent left, opaque right
    TextureId tex = device.CreateTexture(2, 1, TextureFormat::Alpha8, alpha);
    device.BeginFrame(Color::Black());
    const Rgba8 green{0, 255, 0, 255};
    RenderVertex quad[] = {V(0, 0, green, {0, 0}), V(8, 0, green, {1, 0}), V(8, 8, green, {1, 1}),
                           V(0, 8, green, {0, 1})};
    uint32_t idx[] = {0, 1, 2, 0, 2, 3};
    device.DrawTriangles(quad, 4, idx, 6, tex);
    const PixelImage& img = device.frame();
    // Pixel centres map to texel positions (x + 0.5) / 8 × 2 - 0.5. Pixel 0 gives -0.375 and pixel
    // 7 gives 1.375, both beyond the outer texel centres. Pixels 3 and 4 give 0.375 and 0.625, the
    // two middle steps of the ramp.
    EXPECT_EQ(img.At(0, 4).g, 0);   // clamped to the transparent texel
    EXPECT_EQ(img.At(7, 4).g, 255); // and to the opaque one
    EXPECT_GT(img.At(4, 4).g, 60);  // a ramp between
    EXPECT_LT(img.At(3, 4).g, img.At(4, 4).g);
    EXPECT_EQ(img.At(4, 4).r, 0); // white ink times the green vertex colour
}

TEST(SoftwareRasterizer, LetterboxedFieldAndWildVertices) {
    SoftwareRasterizer device(400, 480);
    // At full height the field is 480 × 270 / 480 = 270 wide. That leaves 130 of the 400 columns,
    // 65 on each side.
    device.SetFieldAspect(270.0f / 480.0f);
    EXPECT_EQ(device.FieldRect(), (PixelRect{65, 0, 270, 480}));
    device.BeginFrame(Color::Black());
    const Rgba8 c{255, 255, 255, 255};
    // 3e9 does not fit in a 32-bit int and NaN compares false with everything, so bounds taken
    // from these corners cannot simply be cast to pixel numbers and looped over.
    RenderVertex wild[] = {V(-1e9f, 0, c), V(NAN, 5, c), V(3e9f, 1e9f, c)};
    uint32_t idx[] = {0, 1, 2, 0, 1, 7 /* out of range: skipped */};
    device.DrawTriangles(wild, 3, idx, 6, kNoTexture); // must neither crash nor hang
    SUCCEED();
}

} // namespace

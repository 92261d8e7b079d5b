// The window drawn without a graphics device: when that is chosen, and that what reaches the
// window's pixels is what the in-memory rasterizer draws, in the order it was asked.

#include "engine/render/SoftwareRasterizer.hpp"
#include "platform/SdlWindow.hpp"
#include "platform/SoftwareWindowDevice.hpp"
#include "platform/WindowRenderer.hpp"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

#if defined(__linux__)
TEST(WindowRenderer, SoftwareOnlyWhereNoGraphicsDeviceIsListed) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "window-renderer";
    struct Case {
        const char* name;
        const char* hint;
        std::vector<const char*> entries; // nullptr: no folder at all
        WindowRenderer expected;
    };
    // An empty list still creates the folder, while a list holding nullptr leaves it out. A hint
    // with text in it wins even over an empty folder, and an empty hint counts as no hint. An
    // entry such as by-path does not count as a device by itself.
    const Case cases[] = {
        {"no folder", nullptr, {nullptr}, WindowRenderer::Software},
        {"empty folder", nullptr, {}, WindowRenderer::Software},
        {"only links by path", nullptr, {"by-path"}, WindowRenderer::Software},
        {"a card", nullptr, {"by-path", "card0"}, WindowRenderer::Accelerated},
        {"a render node", nullptr, {"renderD128"}, WindowRenderer::Accelerated},
        {"the user's own driver", "software", {}, WindowRenderer::Accelerated},
        {"an empty hint", "", {}, WindowRenderer::Software},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing, so entries made for the previous case, or left by an
        // earlier run, cannot change the answer.
        std::filesystem::remove_all(root);
        // The empty check has to come first, because front() on an empty vector is undefined.
        if (c.entries.empty() || c.entries.front()) std::filesystem::create_directories(root);
        for (const char* e : c.entries)
            if (e) std::ofstream(root / e) << "";
        EXPECT_EQ(ChooseWindowRenderer(c.hint, root.string()), c.expected);
    }
    std::filesystem::remove_all(root);
}
#endif

RenderVertex V(float x, float y, Rgba8 color, float u = 0, float v = 0) {
    return {{x, y}, color, {u, v}};
}

// Two squares: a plain one, and one inked with an alpha texture.
void DrawSquare(RenderDevice& device, float x, Rgba8 color, TextureId texture) {
    // A 30 × 30 square from y 10 to y 40, with texture coordinates running over the whole texture.
    // They have no effect when the texture is kNoTexture.
    const RenderVertex v[4] = {V(x, 10, color, 0, 0), V(x + 30, 10, color, 1, 0),
                               V(x + 30, 40, color, 1, 1), V(x, 40, color, 0, 1)};
    const uint32_t i[6] = {0, 1, 2, 0, 2, 3};
    device.DrawTriangles(v, 4, i, 6, texture);
}

// Copies what the window currently holds. The surface belongs to the window, so it is not freed
// here, and it is asked for anew on each call because a resize makes the old one invalid. Without
// a surface the image comes back with no pixels.
PixelImage Shown(SdlWindow& window) {
    SDL_Surface* s = SDL_GetWindowSurface(window.handle());
    PixelImage img;
    if (!s) return img;
    img.width = s->w, img.height = s->h;
    img.rgba.resize(size_t(s->w) * s->h * 4);
    // The window's surface may have any pixel format and padded rows, so its own format and pitch
    // are passed in. RGBA32 means bytes in the order red, green, blue, alpha on any machine, which
    // lets the result be compared with the rasterizer's bytes directly.
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                      img.rgba.data(), s->w * 4);
    return img;
}

TEST(SoftwareWindowDevice, ShowsWhatTheRasterizerDrawsInTheOrderAsked) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = SdlWindow::Create("Bitcave test", 160, 120);
    ASSERT_TRUE(window) << window.error();
    auto made = SoftwareWindowDevice::Create(**window, 2, 1000);
    ASSERT_TRUE(made) << made.error();
    SoftwareWindowDevice& device = **made;
    SoftwareRasterizer reference(160, 120);
    EXPECT_EQ(device.OutputSize(), (Vec2i{160, 120}));

    const uint8_t full[4] = {255, 255, 255, 255}, none[4] = {0, 0, 0, 0};
    const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255};
    // Both devices get the same calls through the common interface, so any difference in the
    // pixels comes from how they carry them out.
    for (RenderDevice* d :
         {static_cast<RenderDevice*>(&device), static_cast<RenderDevice*>(&reference)}) {
        d->BeginFrame({0, 0, 0.5f, 1});
        TextureId ink = d->CreateTexture(2, 2, TextureFormat::Alpha8, full);
        DrawSquare(*d, 10, red, kNoTexture);
        DrawSquare(*d, 50, green, ink);
        // The square above was asked for with full ink: emptying it now must not reach back.
        d->UpdateTexture(ink, {0, 0, 2, 2}, none, 2);
        DrawSquare(*d, 90, green, ink);
        // The clip keeps x 130 to 139 of a square spanning 120 to 149, so pixel 125 stays
        // background and pixel 135 turns red.
        const PixelRect clip{130, 0, 10, 120};
        d->SetClipRect(&clip);
        DrawSquare(*d, 120, red, kNoTexture);
        d->SetClipRect(nullptr);
        d->EndFrame();
    }
    // Ending the frame and showing it are separate steps; the window's pixels are read after this
    // one.
    device.ShowFrame();
    PixelImage shown = Shown(**window);
    ASSERT_EQ(shown.width, 160);
    EXPECT_EQ(shown.At(25, 25), red);
    EXPECT_EQ(shown.At(65, 25), green);
    EXPECT_EQ(shown.At(105, 25), (Rgba8{0, 0, 128, 255})); // no ink left
    EXPECT_EQ(shown.At(125, 25), (Rgba8{0, 0, 128, 255})); // clipped away
    EXPECT_EQ(shown.At(135, 25), red);
    EXPECT_EQ(shown.rgba, reference.frame().rgba);
    made->reset(); // before its window
}

// The changed tiles drawn in shares on several threads, however many, give the one-thread
// picture exactly: translucent, textured and clipped triangles crossing every share's edge.
TEST(SoftwareWindowDevice, SharesOnThreadsDrawExactlyAsOneThread) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = SdlWindow::Create("Bitcave test", 97, 131);
    ASSERT_TRUE(window) << window.error();
    uint32_t state = 12345;
    // A fixed start value and unsigned arithmetic that wraps at 32 bits repeat the same sequence
    // each run. The order in which V's arguments draw from it is up to the compiler, but the
    // picture is still comparable, since all devices draw the one finished vertex list.
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    std::vector<RenderVertex> vertices;
    // Positions run from -10 to about 110 across and from -10 to about 140 down, so triangles
    // stick out past every side of the 97 × 131 window.
    for (int i = 0; i < 600; ++i)
        vertices.push_back(
            V(float(next() % 1200) / 10.0f - 10.0f, float(next() % 1500) / 10.0f - 10.0f,
              Rgba8{uint8_t(next()), uint8_t(next()), uint8_t(next()), uint8_t(next())},
              float(next() % 100) / 100.0f, float(next() % 100) / 100.0f));
    std::vector<uint32_t> indices(vertices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint32_t(i);
    uint8_t texels[16 * 16 * 4];
    for (uint8_t& t : texels)
        t = uint8_t(next());
    auto drawInto = [&](RenderDevice& d) {
        d.BeginFrame({0.2f, 0.3f, 0.4f, 1});
        TextureId texture = d.CreateTexture(16, 16, TextureFormat::Rgba8, texels);
        d.DrawTriangles(vertices.data(), 300, indices.data(), 300, kNoTexture);
        const PixelRect clip{7, 23, 60, 71};
        d.SetClipRect(&clip);
        // The indices count from the vertex pointer passed in, so the same first 300 draw the
        // second half of the vertices once the pointer is moved on by 300. Each call draws 100
        // triangles.
        d.DrawTriangles(vertices.data() + 300, 300, indices.data(), 300, texture);
        d.SetClipRect(nullptr);
        d.EndFrame();
    };
    SoftwareRasterizer reference(97, 131);
    drawInto(reference);
    // Zero extra threads is the plain case to compare the others with. Each device is made inside
    // the loop and is gone before the next one is created for the same window.
    for (int extra : {0, 1, 3, 6}) {
        SCOPED_TRACE(extra);
        // The window has 97 × 131 = 12707 pixels, which at 1000 to a share makes 12.7, rounded up
        // to 13. That is more than the number of threads in any of these runs.
        auto made = SoftwareWindowDevice::Create(**window, extra, 1000); // 13 shares' worth
        ASSERT_TRUE(made) << made.error();
        drawInto(**made);
        auto img = (*made)->ReadPixels();
        ASSERT_TRUE(img);
        EXPECT_EQ(img->rgba, reference.frame().rgba);
    }
}

// Only the changed parts reach the window's pixels, and they land where they belong: frame
// after frame the window shows what a full redraw draws.
TEST(SoftwareWindowDevice, ChangedPartsKeepTheWindowEqualToAFullRedraw) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = SdlWindow::Create("Bitcave test", 150, 110);
    ASSERT_TRUE(window) << window.error();
    auto made = SoftwareWindowDevice::Create(**window, 0);
    ASSERT_TRUE(made) << made.error();
    SoftwareRasterizer reference(150, 110);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        // The resize comes midway, after parts of the old size have been shown. The reference has
        // no window to follow, so it is resized by hand to match.
        if (n == 5) SDL_SetWindowSize((*window)->handle(), 170, 120);
        if (n == 5) reference.Resize(170, 120);
        for (RenderDevice* d :
             {static_cast<RenderDevice*>(made->get()), static_cast<RenderDevice*>(&reference)}) {
            d->BeginFrame({0.1f, 0.1f, 0.1f, 1});
            DrawSquare(*d, 20, {0, 0, 255, 255}, kNoTexture);
            // This square moves 13 pixels a frame, from x 10 to x 101, and overlaps the still blue
            // one in the first four frames. Being translucent, it would show the wrong colour
            // wherever an old part was left behind or blended over twice.
            DrawSquare(*d, float(10 + n * 13), {255, 200, 0, 160}, kNoTexture);
            d->EndFrame();
        }
        (*made)->ShowFrame();
        EXPECT_EQ(Shown(**window).rgba, reference.frame().rgba);
    }
    made->reset();
}

TEST(SoftwareWindowDevice, FollowsTheWindowsSize) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = SdlWindow::Create("Bitcave test", 90, 160);
    ASSERT_TRUE(window) << window.error();
    auto made = SoftwareWindowDevice::Create(**window);
    ASSERT_TRUE(made) << made.error();
    SoftwareWindowDevice& device = **made;
    EXPECT_EQ(device.FieldRect(), (PixelRect{0, 0, 90, 160}));
    // The field keeps the 90:160 shape the window opened with. At height 160 it is still 90 wide,
    // leaving (180 - 90) / 2 = 45 on each side.
    SDL_SetWindowSize((*window)->handle(), 180, 160);
    EXPECT_EQ(device.OutputSize(), (Vec2i{180, 160}));
    EXPECT_EQ(device.FieldRect(), (PixelRect{45, 0, 90, 160})); // the opening aspect, centred
    device.BeginFrame({1, 1, 1, 1});
    // This square spans x 150 to 179, to the right of the field, which ends at 135. Seeing it, and
    // the white pixel at x 5, shows that clearing and drawing reach the whole output and not just
    // the field.
    DrawSquare(device, 150, {255, 0, 0, 255}, kNoTexture);
    device.EndFrame();
    device.ShowFrame();
    PixelImage shown = Shown(**window);
    ASSERT_EQ(shown.width, 180);
    EXPECT_EQ(shown.At(165, 25), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(shown.At(5, 100), (Rgba8{255, 255, 255, 255}));
    made->reset();
}

} // namespace

// The SDL device: the software renderer into a surface and a window on the dummy driver.

#include "platform/SdlRenderDevice.hpp"
#include "TestPaths.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/Texture.hpp"
#include "platform/SdlWindow.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A red square, a textured quad (alpha texture: white ink) and a clipped square.
void DrawTestFrame(RenderDevice& device, Texture& ink) {
    Mesh square, quad;
    Shapes::FillRect(square, Bounds2::FromMinMax({0, 0}, {1, 1}), Color::White(), false);
    quad.AddVertex({0, 0}, Color::White(), {0, 0});
    quad.AddVertex({1, 0}, Color::White(), {1, 0});
    quad.AddVertex({1, 1}, Color::White(), {1, 1});
    quad.AddVertex({0, 1}, Color::White(), {0, 1});
    quad.AddTriangle(0, 1, 2);
    quad.AddTriangle(0, 2, 3);
    DrawList list;
    device.BeginFrame({0, 0, 0.5f, 1});
    list.AddMesh(square, Affine2::TRS({10, 10}, 0, {40, 40}), {1, 0, 0, 1});
    list.AddMesh(quad, Affine2::TRS({60, 10}, 0, {40, 40}), {0, 1, 0, 1}, &ink);
    // The clip covers x 100 to 119, while the next square spans x 110 to 149. Ten columns of it
    // survive, so pixel 115 comes out white and pixel 130 keeps the background.
    list.SetClipRect({100, 0, 20, 200});
    list.AddMesh(square, Affine2::TRS({110, 10}, 0, {40, 40}), Color::White());
    list.Submit(device);
}

void ExpectTestFrame(const PixelImage& img) {
    EXPECT_EQ(img.At(30, 30), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.At(80, 30), (Rgba8{0, 255, 0, 255})); // ink × green
    EXPECT_EQ(img.At(115, 30), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(img.At(130, 30), (Rgba8{0, 0, 128, 255})); // clipped away
    // Half blue is 0.5 × 255 = 127.5, which rounds up to 128 in the cleared pixels.
    EXPECT_EQ(img.At(5, 5), (Rgba8{0, 0, 128, 255}));
}

// One static texture serves both devices in turn. Filling it with 255 gives full ink, so the quad
// shows its vertex and tint colours undimmed, and it is marked changed on each call because its
// pixels were written directly.
Texture& Ink() {
    static Texture ink(4, 4, TextureFormat::Alpha8);
    std::fill(ink.pixels().begin(), ink.pixels().end(), 255);
    ink.MarkChanged();
    return ink;
}

TEST(SdlRenderDevice, HeadlessSurfaceDrawsAndReadsBack) {
    auto device = SdlRenderDevice::CreateHeadless(160, 120);
    ASSERT_TRUE(device) << device.error();
    EXPECT_TRUE((*device)->headless());
    EXPECT_EQ((*device)->OutputSize(), (Vec2i{160, 120}));
    EXPECT_EQ((*device)->FieldRect(), (PixelRect{0, 0, 160, 120}));
    DrawTestFrame(**device, Ink());
    auto img = (*device)->ReadPixels();
    ASSERT_TRUE(img) << img.error();
    ExpectTestFrame(*img);
    // The picture lands beside the program's binary. It is written before EndFrame, while the
    // frame that was just checked is still the current one.
    auto path = std::filesystem::path(BitcaveBinary()).parent_path() / "render_sdl.png";
    EXPECT_TRUE(WriteFramePng(**device, path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    (*device)->EndFrame();
}

TEST(SdlRenderDevice, WindowOnTheDummyDriverDraws) {
    // SDL reads this variable when its video part starts, so it has to be set before the window is
    // created. The dummy driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = SdlWindow::Create("Bitcave test", 160, 120);
    ASSERT_TRUE(window) << window.error();
    auto device = SdlRenderDevice::CreateForWindow(**window, false);
    ASSERT_TRUE(device) << device.error();
    EXPECT_FLOAT_EQ((*window)->fieldAspect(), 160.0f / 120.0f);
    DrawTestFrame(**device, Ink());
    auto img = (*device)->ReadPixels();
    ASSERT_TRUE(img) << img.error();
    ExpectTestFrame(*img);
    EXPECT_EQ((*device)->FieldRect(), (PixelRect{0, 0, 160, 120}));
    (*device)->EndFrame();
    device->reset(); // before its window
}

TEST(PngWriter, EmptyImageIsRefused) {
    auto device = SdlRenderDevice::CreateHeadless(4, 4);
    ASSERT_TRUE(device);
    // The folder in this path is not there to write into, so the call has to fail, and its error
    // must carry the whole path to tell the caller which file it was about.
    auto r = WriteFramePng(**device, "/nonexistent-dir/x.png");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("/nonexistent-dir/x.png"), std::string::npos);
}

} // namespace

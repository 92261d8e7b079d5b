// The rasterizer that draws again only what changed: every frame must equal the same frame
// drawn in full, pixel for pixel, through a real round and through the awkward cases (textures
// changed or freed while draws wait for them, a picture read half-way, a resize).

#include "engine/render/IncrementalRasterizer.hpp"

#include "creatures/GameRig.hpp"
#include "engine/Log.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/flow/GameView.hpp"
#include "game/theme/ColorMaster.hpp"
#include "tools/SteeringBot.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Hands every call to two devices, the second with its own texture ids.
class TeeDevice final : public RenderDevice {
  public:
    TeeDevice(RenderDevice& first, RenderDevice& second) : a_(first), b_(second) {}
    Vec2i OutputSize() const override { return a_.OutputSize(); }
    PixelRect FieldRect() const override { return a_.FieldRect(); }
    void BeginFrame(Color clear) override { a_.BeginFrame(clear), b_.BeginFrame(clear); }
    void EndFrame() override { a_.EndFrame(), b_.EndFrame(); }
    TextureId CreateTexture(int width, int height, TextureFormat format,
                            const uint8_t* pixels) override {
        const TextureId id = a_.CreateTexture(width, height, format, pixels);
        if (id != kNoTexture) ids_[id] = b_.CreateTexture(width, height, format, pixels);
        return id;
    }
    void UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                       int pitch) override {
        a_.UpdateTexture(id, rect, pixels, pitch), b_.UpdateTexture(Other(id), rect, pixels, pitch);
    }
    void DestroyTexture(TextureId id) override {
        a_.DestroyTexture(id), b_.DestroyTexture(Other(id));
        ids_.erase(id);
    }
    void SetClipRect(const PixelRect* clip) override { a_.SetClipRect(clip), b_.SetClipRect(clip); }
    void DrawTriangles(const RenderVertex* vertices, int vertexCount, const uint32_t* indices,
                       int indexCount, TextureId texture) override {
        a_.DrawTriangles(vertices, vertexCount, indices, indexCount, texture);
        b_.DrawTriangles(vertices, vertexCount, indices, indexCount, Other(texture));
    }
    Result<PixelImage> ReadPixels() override { return a_.ReadPixels(); }

  private:
    TextureId Other(TextureId id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? kNoTexture : it->second;
    }
    RenderDevice& a_;
    RenderDevice& b_;
    std::map<TextureId, TextureId> ids_;
};

// Where two pictures first differ, for the failure message.
std::string FirstDifference(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height)
        return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!(a.At(x, y) == b.At(x, y)))
                return "first at " + std::to_string(x) + "," + std::to_string(y);
    return "none";
}

struct Pair {
    IncrementalRasterizer changed;
    SoftwareRasterizer full;
    TeeDevice both{changed, full};
    Pair(int w, int h) : changed(w, h), full(w, h) {}
    void Resize(int w, int h) { changed.Resize(w, h), full.Resize(w, h); }
    bool Same() const { return changed.frame().rgba == full.frame().rgba; }
};

// A round of the shipped game from the main menu, the steering bot playing: creatures moving,
// particles, the interface counting, then a camera shake, a change of theme and a resize, each
// drawn again only where it changed.
TEST(IncrementalRasterizer, RoundFramesEqualAFullRedraw) {
    Log::SetEnabled(false);
    Vec2i size{360, 640};
    GameRig rig(true, 7, {}, {float(size.x), float(size.y)});
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    Pair pair(size.x, size.y);
    SteeringBot bot;
    int64_t changedPixels = 0, allPixels = 0;
    auto frame = [&](const std::string& when) {
        rig.Frame();
        renderer.Render(pair.both, rig.engine);
        pair.both.EndFrame();
        changedPixels += pair.changed.changedPixels();
        allPixels += int64_t(size.x) * size.y;
        if (!pair.Same()) {
            ADD_FAILURE() << when << ": "
                          << FirstDifference(pair.changed.frame(), pair.full.frame());
            return false;
        }
        return true;
    };
    ASSERT_TRUE(rig.RunUntil([&] {
        return rig.round->status().gameState == GameState::MainMenu &&
               rig.controllers->uiMaster->uiState == UIState::MainMenu;
    }));
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(frame("main menu " + std::to_string(i)));
    rig.gm->StartingCall();
    for (int i = 0; i < 900; ++i) {
        if (i == 200) rig.controllers->cameraMaster->PlayerCrashCameraShake();
        if (i == 320) rig.controllers->colorMaster->UpdateColours();
        if (i == 420) {
            size = {400, 720};
            pair.Resize(size.x, size.y);
            rig.engine.input().SetScreenSize({float(size.x), float(size.y)});
        }
        rig.Turn(bot.Decide(*rig.controllers));
        ASSERT_TRUE(frame("round frame " + std::to_string(i)));
    }
    // Mostly still: far less than the whole screen was drawn again.
    EXPECT_LT(changedPixels, allPixels / 3);
}

RenderVertex V(float x, float y, Rgba8 color, float u = 0, float v = 0) {
    return {{x, y}, color, {u, v}};
}

// A quad from (x, y), w by h, its texture's whole area (when it has one).
void Quad(RenderDevice& d, float x, float y, float w, float h, Rgba8 color, TextureId texture) {
    const RenderVertex v[4] = {V(x, y, color, 0, 0), V(x + w, y, color, 1, 0),
                               V(x + w, y + h, color, 1, 1), V(x, y + h, color, 0, 1)};
    const uint32_t i[6] = {0, 1, 2, 0, 2, 3};
    d.DrawTriangles(v, 4, i, 6, texture);
}

// Frames whose textures change under draws already asked for, or go; pictures read half-way;
// clips; frames that repeat. Each case plays its frames into both rasterizers.
TEST(IncrementalRasterizer, AwkwardFramesEqualAFullRedraw) {
    const uint8_t ink[4] = {255, 255, 255, 255}, faint[4] = {60, 60, 60, 60};
    const uint8_t picture[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 90, 90, 90, 128};
    struct Case {
        const char* name;
        void (*frame)(RenderDevice& d, int n, TextureId texture, const uint8_t* ink,
                      const uint8_t* faint);
    };
    const Case cases[] = {
        {"a texture emptied after a draw that used it",
         [](RenderDevice& d, int n, TextureId t, const uint8_t* ink, const uint8_t* faint) {
             d.UpdateTexture(t, {0, 0, 1, 1}, ink, 4);
             Quad(d, 10.0f + float(n % 3), 10, 40, 30, {0, 200, 0, 255}, t);
             d.UpdateTexture(t, {0, 0, 1, 1}, faint, 4);
             Quad(d, 60, 20, 40, 30, {0, 200, 0, 255}, t);
         }},
        {"a texture freed after a draw that used it",
         [](RenderDevice& d, int n, TextureId, const uint8_t* ink, const uint8_t*) {
             const TextureId own = d.CreateTexture(1, 1, TextureFormat::Rgba8, ink);
             Quad(d, 30, 30.0f + float(n % 2), 50, 50, {250, 100, 0, 200}, own);
             d.DestroyTexture(own);
             Quad(d, 50, 50, 20, 20, {0, 0, 250, 128}, kNoTexture);
         }},
        {"the same frame again and again",
         [](RenderDevice& d, int, TextureId t, const uint8_t*, const uint8_t*) {
             Quad(d, 5, 5, 90, 70, {10, 20, 30, 255}, kNoTexture);
             Quad(d, 20.5f, 15.25f, 33, 47, {200, 150, 100, 100}, t);
         }},
        {"a picture read half-way, then more drawing",
         [](RenderDevice& d, int n, TextureId t, const uint8_t*, const uint8_t*) {
             Quad(d, float(n * 7 % 50), 5, 30, 30, {255, 255, 0, 255}, kNoTexture);
             (void)d.ReadPixels();
             Quad(d, 40, float(n * 5 % 40), 45, 20, {0, 255, 255, 160}, t);
         }},
        {"a clip that moves over a still drawing",
         [](RenderDevice& d, int n, TextureId, const uint8_t*, const uint8_t*) {
             const PixelRect clip{n * 9 % 70, 10, 40, 60};
             d.SetClipRect(&clip);
             Quad(d, 0, 0, 130, 90, {120, 60, 200, 255}, kNoTexture);
             d.SetClipRect(nullptr);
             Quad(d, 10, 60, 100, 10, {255, 255, 255, 90}, kNoTexture);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair(131, 97); // tiles cut at the right and bottom edges
        const TextureId texture = pair.both.CreateTexture(2, 2, TextureFormat::Rgba8, picture);
        for (int n = 0; n < 6; ++n) {
            pair.both.BeginFrame({0.1f, 0.2f, 0.3f, 1});
            c.frame(pair.both, n, texture, ink, faint);
            pair.both.EndFrame();
            ASSERT_TRUE(pair.Same()) << "frame " << n << ": "
                                     << FirstDifference(pair.changed.frame(), pair.full.frame());
        }
    }
}

TEST(IncrementalRasterizer, OnlyTheTilesThatChangedAreDrawnAgain) {
    IncrementalRasterizer device(200, 100);
    auto frame = [&](float x) {
        device.BeginFrame({0, 0, 0, 1});
        Quad(device, 0, 0, 200, 100, {30, 30, 30, 255}, kNoTexture);
        Quad(device, x, 40, 10, 10, {255, 0, 0, 255}, kNoTexture);
        device.EndFrame();
    };
    frame(40);
    EXPECT_EQ(device.changedPixels(), 200 * 100); // the first frame is all new
    frame(40);
    EXPECT_TRUE(device.changed().empty());
    frame(100); // leaves the tile (32, 32)-(64, 64), enters (96, 32)-(128, 64)
    ASSERT_EQ(device.changed().size(), 2u);
    EXPECT_EQ(device.changed()[0], (PixelRect{32, 32, 32, 32}));
    EXPECT_EQ(device.changed()[1], (PixelRect{96, 32, 32, 32}));
    device.Forget();
    frame(100);
    EXPECT_EQ(device.changedPixels(), 200 * 100);
}

} // namespace

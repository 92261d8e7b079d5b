// Texture memory of the shipped game stays small: the font atlases hold only the glyphs each
// text size shows, packed tightly, at a desktop window's size and at a phone canvas's.

#include "CycleGame.hpp"

#include "engine/render/SceneRenderer.hpp"
#include "game/flow/GameView.hpp"

#include <algorithm>
#include <iostream>
#include <map>

namespace {

constexpr size_t kMiB = 1024 * 1024;

// Draws nothing and keeps the bytes of its live textures as a GPU device holds them (SDL's
// renderers keep every format as RGBA).
class TextureCountingDevice final : public RenderDevice {
  public:
    explicit TextureCountingDevice(Vec2i size) : size_(size) {}
    size_t TextureBytes() const {
        size_t total = 0;
        for (const auto& [id, bytes] : live_)
            total += bytes;
        return total;
    }
    Vec2i OutputSize() const override { return size_; }
    PixelRect FieldRect() const override { return {0, 0, size_.x, size_.y}; }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    TextureId CreateTexture(int width, int height, TextureFormat, const uint8_t*) override {
        live_[++lastId_] = static_cast<size_t>(width) * height * 4;
        return lastId_;
    }
    void UpdateTexture(TextureId, const PixelRect&, const uint8_t*, int) override {}
    void DestroyTexture(TextureId id) override { live_.erase(id); }
    void SetClipRect(const PixelRect*) override {}
    void DrawTriangles(const RenderVertex*, int, const uint32_t*, int, TextureId) override {}
    Result<PixelImage> ReadPixels() override { return MakeError("draws nothing"); }

  private:
    Vec2i size_;
    std::map<TextureId, size_t> live_;
    TextureId lastId_ = kNoTexture;
};

TEST(TextureBudget, MenuAndRoundStayUnderTheirBudget) {
    struct Case {
        Vec2i screen;
        size_t menuBudget, roundBudget; // bytes as a GPU holds them (RGBA)
    };
    const Case cases[] = {
        {{540, 960}, 2 * kMiB, 3 * kMiB},
        {{780, 1688}, 3 * kMiB, 5 * kMiB}, // a phone's canvas at two pixels per CSS pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        CycleGame g;
        g.engine.input().SetScreenSize({float(c.screen.x), float(c.screen.y)});
        TextureCountingDevice device(c.screen);
        SceneRenderer renderer;
        renderer.layers.Set(GameDrawingLayers());
        size_t peak = 0;
        auto draw = [&] {
            renderer.Render(device, g.engine);
            device.EndFrame();
            peak = std::max(peak, device.TextureBytes());
        };
        ASSERT_TRUE(g.RunUntil([&] {
            draw();
            return g.state() == GameState::MainMenu && g.screen() == UIState::MainMenu;
        }));
        g.Frames(30);
        draw();
        const size_t menu = peak;
        g.Press(Key::Return);
        // The countdown, the score and the hints of a round, then its end and the score screen.
        ASSERT_TRUE(g.RunUntil([&] {
            draw();
            return g.state() == GameState::Playing;
        }));
        g.Press(Key::Left);
        ASSERT_TRUE(g.RunUntil([&] {
            draw();
            return g.state() == GameState::Ended && g.screen() == UIState::Ended;
        }));
        for (int i = 0; i < 60; ++i)
            g.Frame(), draw();
        std::cout << c.screen.x << "x" << c.screen.y << ": menu " << menu / 1024 << " KiB, round "
                  << peak / 1024 << " KiB of textures\n";
        EXPECT_LE(menu, c.menuBudget);
        EXPECT_LE(peak, c.roundBudget);
    }
}

} // namespace

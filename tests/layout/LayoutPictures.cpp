/*
 * Draws one frame three times, changing colours and visibility in between, and reads a text's
 * contrast by comparing the pictures pixel by pixel. This works because nothing ticks the game
 * between the draws and the pictures share one size, so a coordinate means the same spot in each.
 * Each set of changes is undone before the next picture is prepared.
 */
#include "layout/LayoutPictures.hpp"

#include "theme/Contrast.hpp"

#include "engine/Engine.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// Every change made for one picture, undone in reverse.
struct Undo {
    std::vector<std::function<void()>> steps;
    // The step keeps a reference to the field itself, so the field must outlive this object.
    // Undoing in reverse matters when a field is set twice: 1, then 2, then 3 goes back through 2
    // to 1.
    template <typename T> void Set(T& field, T value) {
        T old = field;
        field = value;
        steps.push_back([&field, old] { field = old; });
    }
    ~Undo() {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            (*it)();
    }
};

template <typename F> void EachScene(Engine& engine, F f) {
    for (Scene* scene : {engine.scene(), &engine.persistent()})
        if (scene) f(*scene);
}

PixelImage Draw(Engine& engine, SceneRenderer& renderer) {
    const Vec2 size = engine.input().screenSize();
    SoftwareRasterizer device(int(size.x), int(size.y));
    renderer.Render(device, engine);
    return *device.ReadPixels();
}

Color At(const PixelImage& image, int x, int y) {
    Rgba8 p = image.At(x, y);
    return Color(float(p.r) / 255, float(p.g) / 255, float(p.b) / 255);
}
} // namespace

LayoutPictures RenderLayoutPictures(Engine& engine, SceneRenderer& renderer,
                                    const std::function<std::vector<const Text*>()>& inView) {
    LayoutPictures out;
    out.shown = Draw(engine, renderer);
    // Asked while the colours are still the real ones: once the fills are made transparent, the
    // texts would no longer count as shown.
    const std::vector<const Text*> letters = inView();
    {
        Undo undo;
        EachScene(engine, [&](Scene& s) {
            s.ForEachActive<Text>([&](Text& t) { undo.Set(t.color, t.color.WithAlpha(0)); });
        });
        out.behind = Draw(engine, renderer);
    }
    {
        Undo undo;
        EachScene(engine, [&](Scene& s) {
            s.ForEachActive<Text>([&](Text& t) {
                // Texts out of view are left out of the mask, or their letters would be measured
                // inside another text's box.
                const bool mine = std::find(letters.begin(), letters.end(), &t) != letters.end();
                undo.Set(t.color, mine ? Color::White() : Color::Clear());
                undo.Set(t.shadowColor, Color::Clear());
            });
            s.ForEachActive<Image>([&](Image& i) {
                undo.Set(i.color, i.color.WithAlpha(0));
                undo.Set(i.shadowColor, Color::Clear());
            });
            // The canvases stay visible because the texts are drawn through them.
            s.ForEachActive<Drawable>([&](Drawable& d) {
                if (!dynamic_cast<Canvas*>(&d)) undo.Set(d.visible, false);
            });
            s.ForEachActive<CameraComponent>(
                [&](CameraComponent& c) { undo.Set(c.background, Color::Black()); });
        });
        out.letters = Draw(engine, renderer);
    }
    return out;
}

double TextContrast(const LayoutPictures& p, const Bounds2& box, double percentile) {
    const int w = p.shown.width, h = p.shown.height;
    const int x0 = std::max(0, int(std::floor(box.min.x))),
              y0 = std::max(0, int(std::floor(box.min.y)));
    const int x1 = std::min(w, int(std::ceil(box.max.x))),
              y1 = std::min(h, int(std::ceil(box.max.y)));
    // Pixels at a letter's edge blend fill and background and would read as poor contrast, so the
    // mask must be at least 230 of 255.
    std::vector<double> contrasts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (p.letters.At(x, y).r >= 230) // a letter covers the pixel whole
                contrasts.push_back(Contrast(At(p.shown, x, y), At(p.behind, x, y)));
    // 1 is the lowest ratio there is, so CheckLayout reports a text without a single whole letter
    // pixel.
    if (contrasts.empty()) return 1;
    // With 500 pixels and 0.02, k is 10, the eleventh lowest, so a few stray pixels do not decide;
    // with 30 pixels it is 0, the lowest.
    const size_t k = std::min(contrasts.size() - 1, size_t(percentile * double(contrasts.size())));
    std::nth_element(contrasts.begin(), contrasts.begin() + long(k), contrasts.end());
    return contrasts[k];
}

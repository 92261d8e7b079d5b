#include "platform/BrowserPage.hpp"

#include "engine/Engine.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "platform/SdlWindow.hpp"
#include "platform/WindowDevice.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define BITCAVE_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define BITCAVE_EXPORT extern "C"
#endif

namespace {
Engine* attached = nullptr;
SafeInsets cssInsets;                // as the page measured them, CSS pixels
float portraitAspect = 9.0f / 19.5f; // a modern phone, until the screen has shown its own
PixelRect field;                     // where the field lies in the canvas, pixels
float pixelsPerPoint = 1;
} // namespace

void BrowserPage::Attach(Engine& engine) {
    attached = &engine;
}

float BrowserPage::PortraitAspect(float width, float height) {
    if (width > 0 && height > 0 && width <= height) portraitAspect = width / height;
    return portraitAspect;
}

void BrowserPage::FitField(Engine& engine, const SdlWindow& window, WindowDevice& device) {
    Vec2i points = window.Size(), pixels = window.PixelSize();
    if (points.x <= 0 || points.y <= 0) return;
    bool landscape = points.x > points.y;
    float aspect = PortraitAspect(float(points.x), float(points.y));
    device.SetFieldAspect(landscape ? aspect : 0.0f);
    pixelsPerPoint = float(pixels.x) / float(points.x);
    const float s = pixelsPerPoint;
    field = device.FieldRect();
    engine.input().SetPixelRatio(s);
    engine.input().SetSafeInsets(
        {std::max(0.0f, cssInsets.top * s - float(field.y)),
         std::max(0.0f, cssInsets.right * s - float(pixels.x - field.x - field.w)),
         std::max(0.0f, cssInsets.bottom * s - float(pixels.y - field.y - field.h)),
         std::max(0.0f, cssInsets.left * s - float(field.x))});
}

BITCAVE_EXPORT void bitcave_set_safe_insets(float top, float right, float bottom, float left) {
    cssInsets = {top, right, bottom, left};
}

BITCAVE_EXPORT void bitcave_page_hidden() {
    if (!attached) return;
    attached->input().ReleaseAll();
    attached->focusLost.Raise();
}

// "x y w h shown" of a widget in CSS pixels of the page, or "" when no canvas has it.
BITCAVE_EXPORT const char* bitcave_widget(const char* name) {
    static std::string answer;
    answer.clear();
    if (!attached || !name) return answer.c_str();
    auto look = [&](const Scene* scene) {
        if (!scene || !answer.empty()) return;
        scene->ForEachActive<Canvas>([&](Canvas& canvas) {
            if (!answer.empty()) return;
            auto* rect = canvas.Get<RectTransform>(name);
            if (!rect) return;
            Bounds2 b = rect->ScreenBounds();
            const float k = 1 / pixelsPerPoint;
            char text[128];
            std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f %d",
                          (float(field.x) + b.min.x) * k, (float(field.y) + b.min.y) * k,
                          (b.max.x - b.min.x) * k, (b.max.y - b.min.y) * k,
                          rect->Shown() && rect->Interactable() ? 1 : 0);
            answer = text;
        });
    };
    look(attached->scene());
    look(&attached->persistent());
    return answer.c_str();
}

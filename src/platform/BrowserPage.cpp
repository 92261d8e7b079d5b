/*
 * Carries news between the web page and the running game through file-wide state that both sides
 * share. The exported functions note what the page reports, and the loop picks it up later:
 * FitField scales the stored insets when it next runs, and TakeCancelled answers from the list of
 * cancelled lifts. FitField also leaves behind the field's place and pixel ratio, which
 * bitcave_widget uses to turn bounds back into CSS pixels. Exports that need an engine do nothing,
 * or answer with an empty string, until Attach has run.
 */
#include "platform/BrowserPage.hpp"

#include "engine/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "platform/SdlWindow.hpp"
#include "platform/WindowDevice.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// The C linkage keeps the names plain for the page's script, and the keepalive mark stops the
// linker from dropping functions that no C++ calls.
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
std::vector<int> cancelled; // fingers whose lift, still to come from SDL, is a cancel
} // namespace

void BrowserPage::Attach(Engine& engine) {
    attached = &engine;
}

float BrowserPage::PortraitAspect(float width, float height) {
    // A landscape size leaves the remembered value alone: after 390 by 844 gives 0.462, turning to
    // 844 by 390 still answers 0.462.
    if (width > 0 && height > 0 && width <= height) portraitAspect = width / height;
    return portraitAspect;
}

void BrowserPage::FitField(Engine& engine, const SdlWindow& window, WindowDevice& device) {
    Vec2i points = window.Size(), pixels = window.PixelSize();
    // A window without a size keeps the last layout, and the division by points.x below needs
    // this.
    if (points.x <= 0 || points.y <= 0) return;
    bool landscape = points.x > points.y;
    float aspect = PortraitAspect(float(points.x), float(points.y));
    // The aspect must be set before FieldRect is read below, or the insets would be worked out
    // against the old field.
    device.SetFieldAspect(landscape ? aspect : 0.0f);
    pixelsPerPoint = float(pixels.x) / float(points.x);
    const float s = pixelsPerPoint;
    field = device.FieldRect();
    engine.input().SetPixelRatio(s);
    // The margin beside the field already covers part of an inset, so only the rest counts. At
    // ratio 2 a left inset of 47 is 94 pixels; with the field starting at 600 nothing of it
    // remains.
    engine.input().SetSafeInsets(
        {std::max(0.0f, cssInsets.top * s - float(field.y)),
         std::max(0.0f, cssInsets.right * s - float(pixels.x - field.x - field.w)),
         std::max(0.0f, cssInsets.bottom * s - float(pixels.y - field.y - field.h)),
         std::max(0.0f, cssInsets.left * s - float(field.x))});
}

void BrowserPage::Started() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module['bitcaveStarted']) Module['bitcaveStarted'](););
#endif
}

void BrowserPage::FirstFrame() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module['bitcaveFirstFrame']) Module['bitcaveFirstFrame'](););
#endif
}

void BrowserPage::StartFailed(int code) {
    if (code == 0) return;
#ifdef __EMSCRIPTEN__
    EM_ASM(if (window.bitcaveFail)
               window.bitcaveFail('The game could not start. Reload to try again.'););
#endif
}

bool BrowserPage::TakeCancelled(int fingerId) {
    auto it = std::find(cancelled.begin(), cancelled.end(), fingerId);
    if (it == cancelled.end()) return false;
    // One entry answers one lift, so a later touch that reuses the id clicks as usual.
    cancelled.erase(it);
    return true;
}

BITCAVE_EXPORT void bitcave_touch_cancelled(int fingerId) {
    // Clearing the sign bit makes the id non-negative, and TakeCancelled must be asked with the id
    // in that same form. Past 64 waiting entries new ones are dropped, which bounds the list.
    if (cancelled.size() < 64) cancelled.push_back(fingerId & 0x7fffffff);
}

BITCAVE_EXPORT void bitcave_set_safe_insets(float top, float right, float bottom, float left) {
    cssInsets = {top, right, bottom, left};
}

BITCAVE_EXPORT void bitcave_page_hidden() {
    if (!attached) return;
    // Held input lets go before the listeners of focusLost run.
    attached->input().ReleaseAll();
    attached->focusLost.Raise();
}

// "x y w h shown fingers" of a widget in CSS pixels of the page (fingers: how many hold its
// button), or "" when no canvas has it.
BITCAVE_EXPORT const char* bitcave_widget(const char* name) {
    // The returned pointer looks into this string, so the caller must copy the text before asking
    // again.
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
            // Bounds are relative to the field, hence its origin is added first: field.x 300 and
            // min.x 60 at ratio 2 give 180.
            const float k = 1 / pixelsPerPoint;
            const Button* button = rect->node().GetComponent<Button>();
            char text[160];
            std::snprintf(
                text, sizeof text, "%.2f %.2f %.2f %.2f %d %d", (float(field.x) + b.min.x) * k,
                (float(field.y) + b.min.y) * k, (b.max.x - b.min.x) * k, (b.max.y - b.min.y) * k,
                rect->Shown() && rect->Interactable() ? 1 : 0, button ? button->FingerCount() : 0);
            answer = text;
        });
    };
    // The game scene is asked first, so its widget wins over a persistent one of the same name.
    look(attached->scene());
    look(&attached->persistent());
    return answer.c_str();
}

// "x y rotation active" of a top-level object of the game scene (world units, degrees), or "".
BITCAVE_EXPORT const char* bitcave_object(const char* name) {
    static std::string answer;
    answer.clear();
    const Scene* scene = attached ? attached->scene() : nullptr;
    const Node* node = scene && name ? scene->root().FindChild(name) : nullptr;
    if (!node) return answer.c_str();
    char text[128];
    Vec2 at = node->WorldPosition();
    std::snprintf(text, sizeof text, "%.4f %.4f %.3f %d", at.x, at.y, node->WorldRotation(),
                  node->ActiveInHierarchy() ? 1 : 0);
    answer = text;
    return answer.c_str();
}

/*
 * Flattens the running game's canvases into one list of what they show, back to front, then marks
 * what ends up behind something else. A single walk takes the canvases in drawing order, parents
 * before children, and carries the full-field layers met so far from one canvas to the next, so
 * later widgets know whether the cave is dimmed. A second pass compares each item with those
 * before it, so a place in the list stands for depth.
 */
#include "layout/LayoutItems.hpp"

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/render/DrawingLayers.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <tuple>

namespace {
constexpr float kSeen = 0.02f; // fainter than this, nothing shows
constexpr float kDims = 0.5f;  // a full-field layer this opaque dims what is under it
constexpr float kHides = 0.9f; // a box this opaque hides what is under it

bool Under(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// The round hole a ring scrim leaves (a spotlight), field pixels; radius 0: none.
struct Hole {
    Vec2 centre;
    float radius = 0;
    // The centre clamped to the box is the box's nearest point: with centre (100,100), radius 50
    // and a box whose nearest point is (140,100), the distance is 40 and they meet. A ring thicker
    // than its half width gives a negative radius, whose square would pass without the first test.
    bool Meets(const Bounds2& b) const {
        const Vec2 nearest{std::clamp(centre.x, b.min.x, b.max.x),
                           std::clamp(centre.y, b.min.y, b.max.y)};
        const Vec2 d = nearest - centre;
        return radius > 0 && d.x * d.x + d.y * d.y < radius * radius;
    }
};

struct Walk {
    Bounds2 field;
    bool dimmed = false;
    std::vector<Hole> holes; // of the scrims so far
    std::vector<LayoutItem>* items;

    void Visit(const Node& node) {
        const auto* rect = node.GetComponent<RectTransform>();
        // Returning here drops the children too, so nothing below a hidden widget is listed.
        if (!rect || !node.ActiveInHierarchy() || !rect->Shown()) return;
        LayoutItem item;
        item.name = node.name;
        item.node = &node;
        const Affine2& toField = rect->toScreen();
        item.layer = rect->anchorMin == Vec2{0, 0} && rect->anchorMax == Vec2{1, 1} &&
                     rect->offsetMin == Vec2{0, 0} && rect->offsetMax == Vec2{0, 0};
        if (const auto* image = node.GetComponent<Image>()) {
            float a = image->color.a * rect->GroupAlpha();
            if (a >= kSeen) {
                Bounds2 r = rect->rect();
                // Such a picture counts as a centred square on the shorter side: in a 200 x 100
                // rectangle, the middle 100 x 100.
                if (image->shape == ImageShape::Picture && image->preserveAspect) {
                    float side = std::min(r.Size().x, r.Size().y);
                    r = Bounds2::FromCenterSize(r.Center(), {side, side});
                }
                item.drawn = true;
                item.box = TransformBounds(r, toField);
                item.opacity = a;
            }
        }
        // Runs after the image, so a node showing both keeps the text's box and opacity.
        if (const auto* text = node.GetComponent<Text>()) {
            float a = text->color.a * rect->GroupAlpha();
            if (!text->text.empty() && a >= kSeen && !text->inkBounds().IsEmpty()) {
                item.drawn = true;
                item.box = TransformBounds(text->inkBounds(), toField);
                item.opacity = a;
                item.text = text;
                item.textPixels = text->drawnPixels() * std::min(rect->scale.x, rect->scale.y);
            }
        }
        if (node.GetComponent<Button>()) {
            item.control = true;
            item.touch = rect->ScreenBounds();
        }
        item.fullField = item.drawn && Holds(item.box, field, 1);
        item.layer = item.layer || item.fullField; // a scrim, however it is anchored
        // Worked out before this item is recorded as a scrim, so a scrim does not dim itself. A
        // box reaching even partly into a hole counts as undimmed.
        item.dimmed = dimmed && std::none_of(holes.begin(), holes.end(),
                                             [&](const Hole& h) { return h.Meets(item.box); });
        if (item.fullField && item.opacity >= kDims) {
            dimmed = true;
            const auto* image = node.GetComponent<Image>();
            if (!image || image->shape != ImageShape::Ring) holes.clear(); // it covers them
            if (image && image->shape == ImageShape::Ring) {
                // Half the ring's shorter side less its thickness in field pixels: side 2000,
                // thickness 400 and canvas scale 2 leave a hole of radius 1000 - 800 = 200.
                const Bounds2 r = TransformBounds(rect->rect(), toField);
                const float outer = std::min(r.Size().x, r.Size().y) / 2;
                const float scale = rect->canvas() ? rect->canvas()->scaleFactor() : 1;
                holes.push_back({r.Center(), outer - image->thickness * scale});
            }
        }
        if (item.drawn || item.control) items->push_back(item);
        for (const Node* child : node.children())
            Visit(*child);
    }
};
} // namespace

bool Holds(const Bounds2& a, const Bounds2& b, float slack) {
    return b.min.x >= a.min.x - slack && b.min.y >= a.min.y - slack && b.max.x <= a.max.x + slack &&
           b.max.y <= a.max.y + slack;
}

std::vector<LayoutItem> CollectLayoutItems(const Engine& engine, const DrawingLayers& layers) {
    std::vector<const Canvas*> canvases;
    for (const Scene* scene : {engine.scene(), &engine.persistent()})
        if (scene) scene->ForEachActive<Canvas>([&](Canvas& c) { canvases.push_back(&c); });
    // Canvases equal in both layer and order stay as found, the current scene's before the
    // persistent ones.
    std::stable_sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        return std::tuple(a->LayerIndex(layers), a->order) <
               std::tuple(b->LayerIndex(layers), b->order);
    });
    std::vector<LayoutItem> items;
    Walk walk;
    const Vec2 size = engine.input().screenSize();
    walk.field = Bounds2::FromMinMax({0, 0}, size);
    walk.items = &items;
    for (const Canvas* canvas : canvases) {
        const_cast<Canvas*>(canvas)->Layout();
        walk.Visit(canvas->node());
    }
    for (size_t j = 0; j < items.size(); ++j) {
        const LayoutItem& top = items[j];
        const bool scrim = top.fullField && top.opacity >= kDims;
        // A text's box has gaps between its glyphs, so even an opaque text hides nothing.
        const bool hides = top.drawn && top.opacity >= kHides && !top.text;
        if (!scrim && !hides) continue;
        for (size_t i = 0; i < j; ++i) {
            LayoutItem& under = items[i];
            if (Under(top.node, under.node)) continue; // its own backdrop or stamp
            // A scrim buries earlier items wherever they lie, but to cover one, a single box must
            // hold the whole of it, within a pixel. A full-field image at 0.6 buries without
            // covering; at 0.95 it does both.
            if (scrim) under.buried = true;
            if (hides && under.drawn && Holds(top.box, under.box, 1)) under.covered = true;
        }
    }
    return items;
}

/*
 * Counts rect transforms as they come and go, turns an anchor and size into offsets, and answers
 * corner and hit questions from the layout the canvas stored.
 */
#include "engine/ui/RectTransform.hpp"

namespace {
uint32_t generation = 0;
}

RectTransform::RectTransform() {
    ++generation;
}
RectTransform::~RectTransform() {
    ++generation;
}

uint32_t RectTransform::Generation() {
    return generation;
}

void RectTransform::Place(Vec2 anchor, Vec2 offset, Vec2 size) {
    anchorMin = anchorMax = anchor;
    // Reads the pivot, so set that first: with a centred pivot, offset (10, 20) and size (100, 40)
    // give (-40, 0) and (60, 40).
    offsetMin = {offset.x - size.x * pivot.x, offset.y - size.y * pivot.y};
    offsetMax = {offset.x + size.x * (1 - pivot.x), offset.y + size.y * (1 - pivot.y)};
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    return {toScreen_.Apply({rect_.min.x, rect_.max.y}), toScreen_.Apply(rect_.min),
            toScreen_.Apply({rect_.max.x, rect_.min.y}), toScreen_.Apply(rect_.max)};
}

Bounds2 RectTransform::ScreenBounds() const {
    Bounds2 b;
    for (Vec2 c : WorldCorners())
        b.Add(c);
    return b;
}

bool RectTransform::Contains(Vec2 fieldPoint) const {
    return rect_.Contains(toScreen_.Inverse().Apply(fieldPoint));
}

#pragma once
// RectTransform: where an interface widget sits in its parent (normalized anchors, offsets in
// reference pixels, a pivot) plus the animated position, scale and opacity. The canvas lays
// every widget out once a frame into play-field pixels.

#include "engine/Component.hpp"
#include "engine/Transform2D.hpp"
#include "engine/render/RenderTypes.hpp"

#include <array>
#include <cstdint>
#include <string>

class Canvas;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0, 0};   // fractions of the parent's rect, 0,0 its bottom left
    Vec2 anchorMax{1, 1};   // 1,1 its top right
    Vec2 offsetMin{0, 0};   // reference pixels from anchorMin to the bottom-left corner, y up
    Vec2 offsetMax{0, 0};   // reference pixels from anchorMax to the top-right corner, y up
    Vec2 pivot{0.5f, 0.5f}; // fraction of its own rect that position and scale act about
    Vec2 position{0, 0};    // extra offset, reference pixels, y up (what animations move)
    Vec2 scale{1, 1};       // about the pivot
    float alpha = 1;        // opacity of this widget and everything under it, 0..1
    std::string role;       // what the game's theme calls the part it plays (empty: none)

    RectTransform();
    ~RectTransform() override;

    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    // A fixed size (reference pixels) with its pivot at `offset` from one anchor point.
    void Place(Vec2 anchor, Vec2 offset, Vec2 size);

    // Layout results, valid once the canvas has laid out this frame. Field pixels, y down.
    const Bounds2& rect() const { return rect_; }         // before this widget's own transform
    const Affine2& toScreen() const { return toScreen_; } // rect space to field pixels
    // The corners as drawn: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> WorldCorners() const;
    Bounds2 ScreenBounds() const; // the box around the corners
    bool Contains(Vec2 fieldPoint) const;
    Vec2 ScreenCenter() const { return ScreenBounds().Center(); }
    float GroupAlpha() const { return groupAlpha_; }    // own alpha times every parent's
    bool Shown() const { return shown_; }               // active and not faded out entirely
    bool Interactable() const { return interactable_; } // no panel above switches input off
    Canvas* canvas() const { return canvas_; }

    // Changes whenever a rect transform is made or destroyed, so canvases know to re-read.
    static uint32_t Generation();

  private:
    friend class Canvas;
    Bounds2 rect_ = Bounds2::FromMinMax({}, {});
    Affine2 toScreen_;
    float groupAlpha_ = 1;
    bool shown_ = false;
    bool laidOut_ = false; // active: placed this frame, shown or not
    bool interactable_ = true;
    Canvas* canvas_ = nullptr;
};

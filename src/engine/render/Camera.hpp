#pragma once
// Orthographic world camera: maps world units (y up) to output pixels (y down) for a field rect.

#include "engine/Transform2D.hpp"
#include "engine/render/RenderTypes.hpp"

class Camera {
  public:
    float orthographicSize = 5.0f; // world units: half the visible height
    Vec2 position;                 // world units, the centre of the view
    Vec2 shakeOffset;              // world units, added to position while shaking
    Color background = Color::Black();

    Vec2 Center() const { return position + shakeOffset; }
    float PixelsPerUnit(const PixelRect& field) const;
    // World units across the field.
    Vec2 VisibleSize(const PixelRect& field) const;
    Bounds2 VisibleBounds(const PixelRect& field) const;

    Affine2 WorldToPixelMatrix(const PixelRect& field) const;
    Vec2 WorldToPixel(Vec2 world, const PixelRect& field) const;
    Vec2 PixelToWorld(Vec2 pixel, const PixelRect& field) const;
};

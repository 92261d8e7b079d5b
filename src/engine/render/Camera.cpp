/*
 * Converts between world units and output pixels for a given field rect. The scale comes from the
 * field's height alone, and both directions use the shaken view centre, so PixelToWorld undoes
 * WorldToPixel.
 */
#include "engine/render/Camera.hpp"

float Camera::PixelsPerUnit(const PixelRect& field) const {
    return orthographicSize > 0 ? field.h / (2.0f * orthographicSize) : 0.0f;
}

Vec2 Camera::VisibleSize(const PixelRect& field) const {
    float h = 2.0f * orthographicSize;
    return {field.h > 0 ? h * field.w / field.h : 0.0f, h};
}

Bounds2 Camera::VisibleBounds(const PixelRect& field) const {
    return Bounds2::FromCenterSize(Center(), VisibleSize(field));
}

Affine2 Camera::WorldToPixelMatrix(const PixelRect& field) const {
    float s = PixelsPerUnit(field);
    Vec2 c = Center();
    float cx = field.x + field.w * 0.5f, cy = field.y + field.h * 0.5f;
    // The negative y scale flips the axis: with orthographicSize 5 and a field 100 pixels high, s
    // is 10, so a point one unit above the centre lands 10 pixels above the field's middle.
    return {s, 0, 0, -s, cx - c.x * s, cy + c.y * s};
}

Vec2 Camera::WorldToPixel(Vec2 world, const PixelRect& field) const {
    return WorldToPixelMatrix(field).Apply(world);
}

Vec2 Camera::PixelToWorld(Vec2 pixel, const PixelRect& field) const {
    float s = PixelsPerUnit(field);
    // A zero scale can't be divided by, so each pixel maps to the view centre.
    if (s == 0) return Center();
    float cx = field.x + field.w * 0.5f, cy = field.y + field.h * 0.5f;
    Vec2 c = Center();
    return {c.x + (pixel.x - cx) / s, c.y - (pixel.y - cy) / s};
}

#pragma once
// Box2D glue shared by the physics sources only: unit conversion and the shape sink. Public
// headers never include this, so the game compiles without Box2D's headers.

#include "engine/Math.hpp"
#include "engine/Transform2D.hpp"

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

// Shapes a collider hands to the world, in body space and metres.
class ShapeSink {
  public:
    void Add(std::unique_ptr<b2Shape> shape) { shapes.push_back(std::move(shape)); }
    std::vector<std::unique_ptr<b2Shape>> shapes;
};

inline b2Vec2 ToMeters(Vec2 v, float metersPerUnit) {
    return {v.x * metersPerUnit, v.y * metersPerUnit};
}
inline Vec2 ToUnits(const b2Vec2& v, float metersPerUnit) {
    return {v.x / metersPerUnit, v.y / metersPerUnit};
}
// Lengths of the transformed x and y axes.
inline Vec2 AxisScales(const Affine2& m) {
    return {std::sqrt(m.a * m.a + m.c * m.c), std::sqrt(m.b * m.b + m.d * m.d)};
}

#pragma once
// BoxCollider2D: a rectangle centred on the offset, turned and scaled with its node.

#include "engine/physics/Collider2D.hpp"

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1}; // units, before scaling

  protected:
    void BuildShapes(const ShapeFrame& frame, ShapeSink& sink) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
};

#pragma once
// CircleCollider2D: a circle; its radius follows the node's world scale (the larger axis).

#include "engine/physics/Collider2D.hpp"

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f; // units, before scaling

  protected:
    void BuildShapes(const ShapeFrame& frame, ShapeSink& sink) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
};

#pragma once
// ChainCollider2D: polylines of edges in the node's local space (the cave walls), each a
// closed loop or an open chain. Edges have no inside: a circle touching one makes a contact.
// New paths or a new scale rebuild the edges, so colliders touching them begin again.

#include "engine/physics/Collider2D.hpp"

#include <vector>

class ChainCollider2D : public Collider2D {
  public:
    bool loop = true; // the last point joins the first

    // One path in place of all paths. A loop may repeat its first point at the end.
    void SetPoints(std::vector<Vec2> points);
    // Copied into the storage of the paths before, so a new cave each round allocates little.
    void SetPaths(const std::vector<std::vector<Vec2>>& paths);
    void AddPath(std::vector<Vec2> points);
    const std::vector<std::vector<Vec2>>& paths() const { return paths_; }

  protected:
    void BuildShapes(const ShapeFrame& frame, ShapeSink& sink) const override;
    void AppendShapeKey(std::vector<float>& key) const override;

  private:
    std::vector<std::vector<Vec2>> paths_;
    uint32_t revision_ = 0;
};

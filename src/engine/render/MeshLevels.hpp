#pragma once
// A mesh tessellated for the size it is drawn at: curves get their segments from their radius
// on screen, so a small creature is not drawn with the triangles of a large one. Levels are
// built on first use, half an octave of scale apart (each for the top of its step), and kept.

#include "engine/render/Mesh.hpp"

#include <functional>
#include <memory>
#include <vector>

class MeshLevels {
  public:
    using Builder = std::function<void(Mesh&)>; // appends the shapes in local units

    explicit MeshLevels(Builder build) : build_(std::move(build)) {}
    MeshLevels(const MeshLevels&) = delete;
    MeshLevels& operator=(const MeshLevels&) = delete;

    // For drawing at this many output pixels per local unit (along the longer axis).
    const Mesh& At(float pixelsPerUnit) const;
    // Without a known size: the full count of segments.
    const Mesh& Full() const;
    size_t levelCount() const { return levels_.size(); }

  private:
    struct Level {
        int step;
        std::unique_ptr<Mesh> mesh;
    };
    Builder build_;
    mutable std::unique_ptr<Mesh> full_;
    mutable std::vector<Level> levels_;
};

#pragma once
// MeshGenerator: the cave's rock mesh, outlines and colliders.

#include "engine/Component.hpp"
#include "engine/Math.hpp"

class MeshGenerator : public Component {
  public:
    // --- creatures: the spawner's rock test; a placeholder until the cave lands ---
    // Whether a circle (world units) overlaps or touches any rock triangle of the cave.
    bool CircleTouchesCave(Vec2 centre, float radius) const { return false; }
    // --- end creatures ---
};

#pragma once
// Draws a shared mesh with a shared material colour times its own tint.

#include "engine/render/DrawList.hpp"
#include "engine/render/Drawable.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshLevels.hpp"

#include <memory>

class Texture;

class MeshRenderer : public Drawable {
  public:
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;     // null draws as white
    Color color = Color::White();           // this renderer's own tint
    std::shared_ptr<const Texture> texture; // sampled with the mesh's uvs when set
    // When set, drawn from the level that fits its size on screen instead of mesh (which
    // still gives the bounds).
    std::shared_ptr<const MeshLevels> levels;
    // For a large mesh that mostly holds still on screen: its pixel-space vertices are kept and
    // copied while mesh, transform and tint stay the same. The mesh must be rebuilt through
    // Mesh::Clear() (or replaced), never edited in place.
    bool keepDrawnVertices = false;

    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat = nullptr)
        : mesh(std::move(m)), material(std::move(mat)) {}

    Color EffectiveColor() const;
    Bounds2 LocalBounds() const;
    Bounds2 WorldBounds() const override;
    Bounds2 CullBounds(uint32_t pass) override;
    void Draw(DrawContext& context) override;

  private:
    const Mesh& LevelFor(float pixelsPerUnit);

    DrawnVertices drawn_; // colours and nudges always; pixels with keepDrawnVertices
    mutable const Mesh* boundsOf_ = nullptr;
    mutable Bounds2 localBounds_;
    uint32_t culledPass_ = 0; // the pass whose CullBounds found culledWorld_
    Affine2 culledWorld_;
    const MeshLevels* levelsOf_ = nullptr; // the level last drawn, and the sizes seen to draw it
    float levelLow_ = 0, levelHigh_ = -1;
    const Mesh* level_ = nullptr;
};

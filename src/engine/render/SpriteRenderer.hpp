#pragma once
// SpriteRenderer: a mesh renderer that draws a look's part (creatures, pickups, icons);
// kept apart from plain meshes so looks and effects can find the sprites of an object.

#include "engine/render/MeshRenderer.hpp"

class SpriteRenderer : public MeshRenderer {
  public:
    using MeshRenderer::MeshRenderer;
};

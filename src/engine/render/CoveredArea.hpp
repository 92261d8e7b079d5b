#pragma once
// How many pixels a mesh fills on the screen: the area of its triangles, in pixels, inside a
// rectangle. What a frame's fill costs a GPU, worked out without drawing.

#include "engine/Transform2D.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderTypes.hpp"

// Overlapping triangles count once each; the fringes' nudges are left out.
double CoveredArea(const Mesh& mesh, const Affine2& toPixels, const PixelRect& within);

#pragma once
// CreaturePalette: the few colours a creature's look is mostly drawn in, so its crash debris
// flies off in its own colours.

#include "engine/Color.hpp"

#include <cstddef>
#include <vector>

class MeshRenderer;

// The most used opaque colours (each vertex colour times its part's material) of the look
// that `body` belongs to, most used first, at most `count`.
std::vector<Color> CreaturePalette(const MeshRenderer& body, size_t count = 5);

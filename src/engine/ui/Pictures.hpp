#pragma once
// Named vector pictures for interface images (icons): each builds white triangles into a
// square box given in pixels, y down; the image's colour tints them.

#include "engine/render/Mesh.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Pictures {
using Builder = std::function<void(Mesh& mesh, const Bounds2& box)>;

// Replaces a picture of the same name.
void Register(const std::string& name, Builder builder);
bool Has(std::string_view name);
// False (and nothing added) for an unknown name.
bool Build(std::string_view name, Mesh& mesh, const Bounds2& box);
std::vector<std::string> Names(); // sorted

} // namespace Pictures

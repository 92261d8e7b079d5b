#pragma once
// The shared materials of the looks, one per role, and the scene's book that holds them. The
// colour theme recolours a role by setting its material's colour, or swaps in its own shared
// material with Bind; every part of that role follows.

#include "engine/Component.hpp"
#include "engine/render/Material.hpp"
#include "game/looks/LookRole.hpp"

#include <array>
#include <memory>

class Scene;

struct LookMaterials {
    std::array<std::shared_ptr<Material>, kLookRoleCount> byRole;

    LookMaterials(); // new materials in the colours of the scene data
    const std::shared_ptr<Material>& Get(LookRole role) const { return byRole[size_t(role)]; }
};

// A look part's role, on the object of its sprite, so the theme can find it.
class LookPart : public Component {
  public:
    LookRole role = LookRole::PlayerMain;
};

class LookBook : public Component {
  public:
    LookMaterials materials;

    // The scene's book, made on first use.
    static LookBook& Of(Scene& scene);
    // Makes material the one of role, for the parts built so far and for those to come.
    void Bind(LookRole role, std::shared_ptr<Material> material);
};

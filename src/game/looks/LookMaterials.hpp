#pragma once
// The shared materials of the looks, one per role, and the scene's book that holds them with
// the scene's looks. The colour theme recolours a role by setting its material's colour, or
// swaps in its own shared material with Bind; every part of that role follows.

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/render/Material.hpp"
#include "game/looks/LookData.hpp"
#include "game/looks/LookRole.hpp"

#include <array>
#include <memory>

class Scene;
class SceneData;

struct LookMaterials {
    std::array<std::shared_ptr<Material>, kLookRoleCount> byRole;

    explicit LookMaterials(const LookData& looks); // new materials in the looks' colours
    const std::shared_ptr<Material>& Get(LookRole role) const { return byRole[size_t(role)]; }
};

// A look part's role, on the object of its sprite, so the theme can find it.
class LookPart : public Component {
  public:
    LookRole role = LookRole::PlayerMain;
};

class LookBook : public Component {
  public:
    // The scene's looks: [Looks] of the scene data, read before the first look is built. Each
    // scene has its own, so checking a scene file leaves the running game's looks alone.
    LookData looks;
    LookMaterials materials{looks};

    // The scene's book, made on first use.
    static LookBook& Of(Scene& scene);
    // Reads [Looks] of data into looks; the roles' materials take its colours. At setup,
    // before the theme binds materials of its own.
    Result<void> Read(SceneData& data);
    // Makes material the one of role, for the parts built so far and for those to come.
    void Bind(LookRole role, std::shared_ptr<Material> material);
};

/*
 * Keeps one shared material per role, so that a change of its colour reaches everything drawn with
 * it. Of finds or creates the scene's book, Read fills in the colours, and Bind swaps a role's
 * material on the parts already built.
 */
#include "game/looks/LookMaterials.hpp"

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"

LookMaterials::LookMaterials(const LookData& looks) {
    for (int i = 0; i < kLookRoleCount; ++i)
        byRole[size_t(i)] = std::make_shared<Material>(Material{looks.materials[size_t(i)]});
}

LookBook& LookBook::Of(Scene& scene) {
    if (auto* book = scene.FindIncludingInactive<LookBook>()) return *book;
    return scene.CreateNode("Looks").AddComponent<LookBook>();
}

Result<void> LookBook::Read(SceneData& data) {
    Result<void> read = Apply(data, "Looks", looks);
    // Writes into the existing materials instead of replacing them, so whatever shares them keeps
    // its link.
    for (int i = 0; i < kLookRoleCount; ++i) // what was read, even when a later value was bad
        materials.byRole[size_t(i)]->color = looks.materials[size_t(i)];
    return read;
}

void LookBook::Bind(LookRole role, std::shared_ptr<Material> material) {
    if (!material) return;
    // Copied before the slot is overwritten, since the loop compares against it: a renderer given
    // some other material keeps it.
    const std::shared_ptr<Material> old = materials.Get(role);
    materials.byRole[size_t(role)] = material;
    // The search includes inactive parts, so hidden ones are not left with the old material.
    for (LookPart* part : scene().root().GetComponentsInChildren<LookPart>(true)) {
        if (part->role != role) continue;
        if (auto* sprite = part->node().GetComponent<SpriteRenderer>())
            if (sprite->material == old) sprite->material = material;
        if (auto* crumbs = part->node().GetComponent<ParticleSystem>())
            if (crumbs->material == old) crumbs->material = material;
    }
}

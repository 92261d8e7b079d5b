/*
 * Finds the scene's colour master, copies the shade groups of this element's role and paints the
 * node with one of them. Setup has to come first: while there is no copy, UpdateShade changes
 * nothing. Images and texts take the colour by value, so a later theme change reaches them only
 * through a fresh copy and another UpdateShade, while sprites, meshes and particles hold the
 * shared material and follow its recolouring at once.
 */
#include "game/theme/ShadeControl.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/theme/ColorMaster.hpp"

// Running it again drops the old copy first and returns to the main group, which undoes an earlier
// toggle.
void ShadeControl::Setup() {
    colorMaster = scene().FindIncludingInactive<ColorMaster>();
    controlGroup.reset();
    if (colorMaster) {
        if (const ShadeControlGroup* g =
                colorMaster->GetShadeControlGroup(node(), shadeControlType))
            controlGroup = *g;
    } else {
        Log::Error("no colour master for the shade control of " + node().name);
    }
    useMainGroup = true;
    UpdateShade();
}

void ShadeControl::UpdateShade() {
    if (!controlGroup) return;
    const ShadeGroup& group = useMainGroup ? controlGroup->mainGroup : controlGroup->secondaryGroup;
    const Node& n = node();
    // The first kind present wins, in this order.
    if (auto* image = n.GetComponent<Image>()) {
        image->color = group.shade;
    } else if (auto* text = n.GetComponent<Text>()) {
        text->color = group.shade;
    } else if (auto* worldText = n.GetComponent<TextRenderer>()) {
        worldText->color = group.shade;
    } else if (auto* sprite = n.GetComponent<SpriteRenderer>()) {
        sprite->material = group.material;
    } else if (auto* mesh = n.GetComponent<MeshRenderer>()) {
        mesh->material = group.material;
    } else if (auto* particles = n.GetComponent<ParticleSystem>()) {
        // White replaces the particles' own start colour, which leaves the shade to the material.
        particles->settings.startColor = Color::White();
        particles->material = group.material;
    } else {
        Log::Error("SHADE CONTROL HAS NO CHOICE");
    }
}

void ShadeControl::ToggleGroup(bool toggle) {
    useMainGroup = !toggle;
    UpdateShade();
}

void ShadeControl::Disable() {
    node().SetActive(false);
}

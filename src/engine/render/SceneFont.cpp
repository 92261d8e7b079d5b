/*
 * Finds the scene's font system, or adds one with a default font on first use.
 */
#include "engine/render/SceneFont.hpp"

#include "engine/render/Font.hpp"

Font* SceneFont::Of(Scene& scene) {
    SceneFont* system = scene.GetSystem<SceneFont>();
    if (!system) {
        system = &scene.AddSystem<SceneFont>();
        system->font_ = Font::NewDefault();
    }
    return system->font_.get();
}

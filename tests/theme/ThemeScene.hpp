#pragma once
// A tiny scene with a colour master, a camera, the interface's effects layer and a hue panel
// (shade controls find the colour master in the scene).

#include "engine/Scene.hpp"
#include "engine/TestScene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/ui/Image.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/EffectsLayer.hpp"

#include <functional>

struct ThemeScene : TestScene {
    ColorMaster* colorMaster = nullptr;
    CameraComponent* camera = nullptr;
    EffectsLayer* layer = nullptr;
    Image* panel = nullptr;

    // configure runs before anything wakes, as scene data would.
    explicit ThemeScene(const std::function<void(ColorMaster&)>& configure = {}) {
        Scene::BuildScope scope(*scene);
        camera = &scene->CreateNode("Camera").AddComponent<CameraComponent>();
        colorMaster = &scene->CreateNode("ColorMaster").AddComponent<ColorMaster>();
        layer = &scene->CreateNode("InterfaceEffects").AddComponent<EffectsLayer>();
        panel = &scene->CreateNode("HuePanel").AddComponent<Image>();
        colorMaster->uiEffectsParent = layer;
        colorMaster->huePanel = panel;
        colorMaster->mainCamera = camera;
        if (configure) configure(*colorMaster);
    }

    void StartShift(bool fadeOut, bool noHueShift) {
        colorMaster->node().StartRoutine(colorMaster->ColorShift(fadeOut, noHueShift));
    }
    // Frames until the status turns (at most limit); the count taken.
    int RunShift(ColorMaster::PanelStatus before, int limit = 600) {
        int frames = 0;
        while (colorMaster->panelStatus == before && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

inline Color Grey(float v) {
    return {v, v, v, 1};
}

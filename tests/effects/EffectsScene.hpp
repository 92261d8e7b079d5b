#pragma once
// A tiny scene with the effect pools filled as the game fills them: a colour master, the
// digitize timing, the effects master with its interface layer, and the scene's round (its
// events; no round cycle raises them). The field is 540 x 960, the size the icon tuning is given
// for.

#include "engine/Scene.hpp"
#include "engine/Templates.hpp"
#include "engine/TestScene.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/round/RoundCycle.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/EffectsLayer.hpp"

#include <algorithm>
#include <functional>

struct EffectsScene : TestScene {
    Round* round = &Round::Of(*scene);
    ColorMaster* colorMaster = nullptr;
    DigitalMaster* digitalMaster = nullptr;
    EffectsMaster* effects = nullptr;
    EffectsLayer* layer = nullptr;

    // configure runs before the pools fill, as scene data would.
    explicit EffectsScene(const std::function<void(EffectsMaster&)>& configure = {}) {
        engine.input().SetScreenSize({540, 960});
        {
            Scene::BuildScope scope(*scene);
            colorMaster = &scene->CreateNode("ColorMaster").AddComponent<ColorMaster>();
            digitalMaster = &scene->CreateNode("DigitalMaster").AddComponent<DigitalMaster>();
            effects = &scene->CreateNode("EffectsMaster").AddComponent<EffectsMaster>();
            Node& interfaceEffects = scene->CreateNode("InterfaceEffects");
            layer = &interfaceEffects.AddComponent<EffectsLayer>();
            effects->uiEffectsParent = &interfaceEffects;
            if (configure) configure(*effects);
        }
        colorMaster->Setup();
        effects->Setup({*round, colorMaster, nullptr, nullptr, nullptr, nullptr});
        Templates::Of(*scene).SetPlayStarted(true);
    }

    template <class T> static int InUse(const std::vector<T*>& pool) {
        return int(std::count_if(pool.begin(), pool.end(),
                                 [](const T* item) { return item->node().activeSelf(); }));
    }
    // The seconds a digitize transition takes each way.
    float TransitionTime() const {
        return digitalMaster->digitizeStretchTime + digitalMaster->digitizeSquashTime;
    }
};

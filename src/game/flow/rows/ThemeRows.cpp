#include "engine/Node.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/flow/ControllerRows.hpp"
#include "game/flow/SplashMaster.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/EffectsLayer.hpp"

#include <optional>

ControllerRow ColorMasterRow() {
    ControllerRow row = Row("ColorMaster", "ColorMaster", &GameControllers::colorMaster);
    row.setup = [](GameControllers& c) {
        // The boot splash's hue carries over; the splash has done its work.
        SplashMaster* splash = FindSplash(c.colorMaster->engine());
        c.colorMaster->Setup(splash ? std::optional<float>(splash->panelHue) : std::nullopt);
        if (splash) splash->node().scene().Destroy(splash->node());
    };
    return row;
}

// The interface's effects layer: faded by the colour transitions, parent of the thrown icons.
ControllerRow EffectsLayerRow() {
    ControllerRow row;
    row.name = "EffectsLayer";
    row.node = "InterfaceEffects";
    row.build = [](ControllerBuild& b) {
        b.controllers.colorMaster->uiEffectsParent = &b.node().AddComponent<EffectsLayer>();
        b.controllers.effectsMaster->uiEffectsParent = &b.node();
    };
    return row;
}

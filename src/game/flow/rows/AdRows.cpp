/*
 * Describes the advertisement controller and its built-in service, which lives on a child of the
 * controller's object.
 */
#include "engine/Node.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/flow/ControllerRows.hpp"
#include "game/round/Round.hpp"

ControllerRow AdMasterRow() {
    ControllerRow row = Row("AdMaster", "AdMaster", &GameControllers::adMaster);
    row.setup = [](GameControllers& c) { c.adMaster->Setup({RoundOf(c).status()}); };
    return row;
}

// The built-in advertising service.
ControllerRow StandInAdServiceRow() {
    ControllerRow row = Row("StandInAdService", "AdMaster", &GameControllers::standInAdService);
    row.build = [](ControllerBuild& b) {
        // The controller is dereferenced here, so its own row has to be built before this one.
        AdMaster& ads = *b.controllers.adMaster;
        b.controllers.standInAdService =
            &ads.node().CreateChild("AdService").AddComponent<StandInAdService>();
        // Connects the service at build time, ahead of any use by the round cycle.
        ads.service = b.controllers.standInAdService;
    };
    return row;
}

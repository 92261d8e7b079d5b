#include "engine/ui/UiActions.hpp"
#include "game/flow/ControllerRows.hpp"
#include "game/flow/DeveloperKeys.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/round/Round.hpp"

// The round cycle's object comes last, so the setup it carries finds every other object
// complete. The developer keys update before the cycle, as they did inside it.
ControllerRow GameMasterRow() {
    ControllerRow row = Row("GameMaster", "GameMaster", &GameControllers::gameMaster);
    row.build = [](ControllerBuild& b) {
        b.node().AddComponent<ControllerSetup>();
        b.controllers.developerKeys = &b.node().AddComponent<DeveloperKeys>();
        b.controllers.gameMaster = &b.node().AddComponent<GameMaster>();
    };
    row.setup = [](GameControllers& c) {
        c.gameMaster->Setup({*c.mapMaster, *c.colorMaster, *c.audioMaster, *c.dataMaster,
                             *c.uiMaster, *c.player, *c.adMaster});
        c.developerKeys->Setup(
            {RoundOf(c).status(), *c.dataMaster, *c.colorMaster, *c.cameraMaster});
    };
    row.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("GameMaster.StartingCall", [g] { g->gameMaster->StartingCall(); });
        a.Add("GameMaster.ReplayingCall", [g] { g->gameMaster->ReplayingCall(); });
        a.Add("GameMaster.ExitingCall", [g] { g->gameMaster->ExitingCall(); });
    };
    return row;
}

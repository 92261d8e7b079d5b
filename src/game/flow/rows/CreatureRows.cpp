/*
 * Describes how the player, the spawner and the creature and swipe controllers are made and
 * connected. The player's setup dereferences the creature master while the creature master's setup
 * takes the player, so both objects must be built before either setup runs.
 */
#include "engine/ui/UiActions.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/CreatureScene.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/creatures/SwipeMaster.hpp"
#include "game/flow/ControllerRows.hpp"

ControllerRow PlayerRow() {
    ControllerRow row = Row("Player", "Player", &GameControllers::player);
    row.build = [](ControllerBuild& b) {
        // Runs before the player object is built, so the layers are named by the time its parts
        // are made.
        NameCreatureLayers();
        b.controllers.player = &BuildPlayerObject(b.scene);
    };
    row.setup = [](GameControllers& c) {
        c.player->Setup({RoundOf(c), *c.creatureMaster, *c.audioMaster, *c.effectsMaster,
                         *c.dataMaster, c.cameraMaster});
    };
    row.actions = [](UiActions& a, GameControllers& c) {
        // The handlers keep this pointer and look up player at each press, so they follow a player
        // that is replaced; the GameControllers object must outlive the actions.
        GameControllers* g = &c;
        a.Add("Player.LeftButtonDown", UiArgKind::Bool,
              [g](const UiArg& arg) { g->player->LeftButtonDown(arg.flag); });
        a.Add("Player.RightButtonDown", UiArgKind::Bool,
              [g](const UiArg& arg) { g->player->RightButtonDown(arg.flag); });
    };
    return row;
}

ControllerRow SpawnMasterRow() {
    ControllerRow row = Row("SpawnMaster", "SpawnMaster", &GameControllers::spawnMaster);
    row.build = [](ControllerBuild& b) {
        b.controllers.spawnMaster = &BuildSpawnerObject(b.scene);
    };
    row.setup = [](GameControllers& c) {
        // Only the creature master is dereferenced here; the other controllers go in as pointers.
        c.spawnMaster->Setup({RoundOf(c), *c.creatureMaster, c.effectsMaster, c.audioMaster,
                              c.player, c.dataMaster, c.mapMaster, c.meshGenerator});
    };
    return row;
}

ControllerRow CreatureMasterRow() {
    ControllerRow row = Row("CreatureMaster", "CreatureMaster", &GameControllers::creatureMaster);
    row.setup = [](GameControllers& c) {
        c.creatureMaster->Setup({RoundOf(c), c.effectsMaster, c.player});
    };
    return row;
}

ControllerRow SwipeMasterRow() {
    return Row("SwipeMaster", "SwipeMaster", &GameControllers::swipeMaster);
}

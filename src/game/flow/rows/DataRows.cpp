/*
 * Builds the data controller with its save folder and any folder problem taken from the build
 * options, then has it set up with the round.
 */
#include "game/data/DataMaster.hpp"
#include "game/flow/ControllerRows.hpp"
#include "game/flow/GameScene.hpp"

ControllerRow DataMasterRow() {
    ControllerRow row = Row("DataMaster", "DataMaster", &GameControllers::dataMaster);
    row.build = [](ControllerBuild& b) {
        auto& master = b.node().AddComponent<DataMaster>();
        master.saveFolder = b.options.dataDir;
        master.saveProblem = b.options.saveFolderProblem;
        b.controllers.dataMaster = &master;
    };
    row.setup = [](GameControllers& c) { c.dataMaster->Setup({RoundOf(c)}); };
    return row;
}

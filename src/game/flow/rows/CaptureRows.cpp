/*
 * Replaces the test controller's build step with BuildTestMaster and stores the address of what it
 * returns.
 */
#include "game/capture/TestMaster.hpp"
#include "game/flow/ControllerRows.hpp"

ControllerRow TestMasterRow() {
    ControllerRow row = Row("TestMaster", "TestMaster", &GameControllers::testMaster);
    row.build = [](ControllerBuild& b) { b.controllers.testMaster = &BuildTestMaster(b.scene); };
    return row;
}

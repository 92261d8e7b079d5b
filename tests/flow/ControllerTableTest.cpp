// The controller table is the one list of the game scene's controllers: building it fills every
// controller, and its setup order is a strict order (it is also the order of every round
// event's handlers).

#include "engine/scenedata/SceneData.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

// The callback runs on a scratch scene built for the check, and the Result it returns comes back
// as checked. A controller pointer still null at that point fails the test, with its name as the
// error text.
TEST(ControllerTable, BuildingTheSceneFillsEveryController) {
    auto checked = CheckOnScratchScene({}, [](Scene&, GameControllers& c) -> Result<void> {
        const std::map<std::string, const void*> filled = {
            {"gameMaster", c.gameMaster},      {"developerKeys", c.developerKeys},
            {"testMaster", c.testMaster},      {"colorMaster", c.colorMaster},
            {"dataMaster", c.dataMaster},      {"player", c.player},
            {"spawnMaster", c.spawnMaster},    {"creatureMaster", c.creatureMaster},
            {"swipeMaster", c.swipeMaster},    {"effectsMaster", c.effectsMaster},
            {"mapGenerator", c.mapGenerator},  {"meshGenerator", c.meshGenerator},
            {"mapMaster", c.mapMaster},        {"cameraShaker", c.cameraShaker},
            {"cameraMaster", c.cameraMaster},  {"uiMaster", c.uiMaster},
            {"mainMenu", c.mainMenu},          {"settingsMenu", c.settingsMenu},
            {"playingMenu", c.playingMenu},    {"scoreMenu", c.scoreMenu},
            {"questMaster", c.questMaster},    {"audioMaster", c.audioMaster},
            {"adMaster", c.adMaster},          {"standInAdService", c.standInAdService},
            {"digitalMaster", c.digitalMaster}};
        // std::map walks its keys in alphabetical order and the loop stops at the first null. With
        // both uiMaster and adMaster left out, the message names adMaster alone, and uiMaster
        // shows up once that is cured.
        for (const auto& [name, controller] : filled)
            if (!controller) return MakeError(name + " was not built");
        return {};
    });
    EXPECT_TRUE(checked) << checked.error();
}

TEST(ControllerTable, SetupOrderIsStrictAndTablesAreNamedOnce) {
    std::set<int> orders;
    std::set<std::string> tables;
    for (const ControllerRow& row : ControllerTable()) {
        // The two must agree both ways: a row with a setup function needs an order above 0, and a
        // row without one must not carry such an order.
        EXPECT_EQ(bool(row.setup), row.setupOrder > 0) << row.name;
        if (row.setup) {
            // insert reports false in second when the number is already taken, so two rows with
            // order 5 fail at the later row.
            EXPECT_TRUE(orders.insert(row.setupOrder).second) << row.name << " shares its order";
        }
        // Names have to differ just among the rows that have an apply function; a row without one
        // may repeat a name.
        if (row.apply) {
            EXPECT_TRUE(tables.insert(row.name).second) << row.name << " is applied twice";
        }
    }
}

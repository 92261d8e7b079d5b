// The controller table is the one list of the game scene's controllers: its setup order is a
// strict order (it is also the order of every round event's handlers). That building it fills
// every controller is seen by every test that sets a game scene up: a row's context reads them.

#include "engine/scenedata/SceneData.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(ControllerTable, SetupOrderIsStrictAndTablesAreNamedOnce) {
    std::set<int> orders;
    std::set<std::string> tables;
    for (const ControllerRow& row : ControllerTable()) {
        EXPECT_EQ(bool(row.setup), row.setupOrder > 0) << row.name;
        if (row.setup) {
            EXPECT_TRUE(orders.insert(row.setupOrder).second) << row.name << " shares its order";
        }
        if (row.apply) {
            EXPECT_TRUE(tables.insert(row.name).second) << row.name << " is applied twice";
        }
    }
}

// The controller table is the one list of the game scene's controllers; the setup order is one
// list beside it. The order of setup and of every round event's handlers is kept here: a change
// to either is a change of behaviour (routines started by the handlers run in that order, the
// screens read what the world set up), so it shows up as an edit of these lists. A new
// controller or handler may come in anywhere; those listed keep their order.

#include "engine/Engine.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using Names = std::vector<std::string>;

namespace {
// The names of kept, in their order in now, or where now lacks one or has them out of order.
std::string KeptInOrder(const Names& kept, const Names& now) {
    size_t at = 0;
    for (const std::string& name : kept) {
        auto it = std::find(now.begin() + at, now.end(), name);
        if (it == now.end())
            return name +
                   (std::find(now.begin(), now.end(), name) == now.end() ? " is gone" : " moved");
        at = size_t(it - now.begin()) + 1;
    }
    return "kept";
}
} // namespace

TEST(ControllerTable, EverySetupIsInTheSetupOrderOnceAndTablesAreNamedOnce) {
    std::set<std::string> withSetup, tables;
    for (const ControllerRow& row : ControllerTable()) {
        if (row.setup) withSetup.insert(row.name);
        if (row.apply) {
            EXPECT_TRUE(tables.insert(row.name).second) << row.name << " is applied twice";
        }
    }
    std::set<std::string> listed;
    for (const std::string& name : SetupOrder()) {
        EXPECT_TRUE(listed.insert(name).second) << name << " is set up twice";
        EXPECT_TRUE(withSetup.count(name)) << name << " has no setup";
    }
    EXPECT_EQ(listed, withSetup);
}

TEST(ControllerTable, SetupOrderIsKept) {
    const Names order = {"ColorMaster", "DataMaster",     "Player",      "EffectsMaster",
                         "SpawnMaster", "MapGenerator",   "MapMaster",   "UIMaster",
                         "MainMenu",    "SettingsMenu",   "PlayingMenu", "ScoreMenu",
                         "QuestMaster", "CreatureMaster", "AudioMaster", "AdMaster",
                         "GameMaster"};
    EXPECT_EQ(KeptInOrder(order, SetupOrder()), "kept") << ::testing::PrintToString(SetupOrder());
}

TEST(ControllerTable, EveryRoundEventsHandlersRunInTheOrderTheyDid) {
    const std::map<RoundEvent, Names> golden = {
        {RoundEvent::Reseting, {"UIMaster.Reseting", "CreatureMaster.ClearLeftovers"}},
        {RoundEvent::Reset,
         {"DataMaster.ResetValues", "EffectsMaster.Cleanup", "MapMaster.CreateNewMap",
          "MainMenu.TurnOn", "PlayingMenu.ShowButtonsPrompt", "ScoreMenu.ReadyToTurnOff"}},
        {RoundEvent::Spawning, {"DataMaster.ResetValues", "Player.Spawn", "UIMaster.Replaying"}},
        {RoundEvent::MainMenu, {"Player.Spawn", "UIMaster.MainMenu", "MainMenu.DisplayButtons"}},
        {RoundEvent::Starting, {"DataMaster.ResetValues", "UIMaster.Starting"}},
        {RoundEvent::Ready, {"MainMenu.TurnOff", "PlayingMenu.FollowHints"}},
        {RoundEvent::Playing,
         {"Player.WaitToMove", "SpawnMaster.Playing", "PlayingMenu.FollowHints"}},
        {RoundEvent::Ending,
         {"UIMaster.Ending", "PlayingMenu.Ending", "ScoreMenu.Ending", "CreatureMaster.Ending"}},
        {RoundEvent::Ended, {"UIMaster.Ended"}},
    };
    Engine engine;
    GameControllers* controllers = nullptr;
    engine.RegisterScene("Game", [&](Scene& s) { controllers = &BuildGameScene(s, {}); });
    engine.LoadSceneNow(0);
    engine.Tick(1.0 / 60.0); // the controllers set up as the scene wakes
    ASSERT_NE(controllers, nullptr);
    const Round& round = Round::Of(*controllers->scene);
    ASSERT_EQ(int(golden.size()), kRoundEventCount);
    for (const auto& [event, handlers] : golden)
        EXPECT_EQ(KeptInOrder(handlers, round.Handlers(event)), "kept")
            << RoundEventName(event) << ": " << ::testing::PrintToString(round.Handlers(event));
}

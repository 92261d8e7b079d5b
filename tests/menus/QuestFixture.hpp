#pragma once
// The game scene built and wired but not yet run, with a fresh save folder, for the quest
// rules.

#include "engine/Engine.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"

#include <filesystem>
#include <functional>
#include <string>

struct QuestFixture {
    std::filesystem::path folder;
    Engine engine;
    GameControllers* controllers = nullptr;

    // `tune` runs on the built scene before its set-up (the scene data's moment).
    explicit QuestFixture(const std::string& name, std::function<void(GameControllers&)> tune = {},
                          bool keepFolder = false) {
        folder = std::filesystem::temp_directory_path() / ("bitcave-quests-" + name);
        if (!keepFolder) std::filesystem::remove_all(folder);
        GameSceneOptions options;
        options.dataDir = folder.string();
        engine.RegisterScene("Game", [this, options, tune](Scene& s) {
            controllers = &BuildGameScene(s, options);
            if (tune) tune(*controllers);
        });
        engine.LoadSceneNow(0);
    }
    QuestMaster& qm() { return *controllers->questMaster; }
    DataMaster& dm() { return *controllers->dataMaster; }
    Quest& easy() { return *qm().easyQuestView->quest; }
    Quest& hard() { return *qm().hardQuestView->quest; }
};

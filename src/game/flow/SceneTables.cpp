#include "game/flow/SceneTables.hpp"

#include "engine/Engine.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/Node.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/audio/SettingsMenu.hpp"
#include "game/capture/TestMaster.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/creatures/SwipeMaster.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/theme/ColorMaster.hpp"

#include <filesystem>

Result<void> ApplySceneTables(SceneData& data, GameMaster& gm) {
    if (auto r = Apply(data, "GameMaster", gm); !r) return r;
    if (auto r = Apply(data, "DataMaster", *gm.dataMaster); !r) return r;
    if (auto r = Apply(data, "AudioMaster", *gm.audioMaster); !r) return r;
    if (auto r = Apply(data, "MainMenu", *gm.mainMenu); !r) return r;
    if (auto r = Apply(data, "SettingsMenu", *gm.settingsMenu); !r) return r;
    if (auto r = Apply(data, "MapGenerator", *gm.mapGenerator); !r) return r;
    if (auto r = Apply(data, "MeshGenerator", *gm.meshGenerator); !r) return r;
    if (auto r = Apply(data, "CameraMaster", *gm.cameraMaster); !r) return r;
    if (auto* shaker = gm.cameraMaster->node().GetComponent<CameraShaker>())
        if (auto r = Apply(data, "CameraShaker", *shaker); !r) return r;
    if (auto r = Apply(data, "ColorMaster", *gm.colorMaster); !r) return r;
    if (auto r = Apply(data, "EffectsMaster", *gm.effectsMaster); !r) return r;
    if (auto* digital = gm.scene().FindIncludingInactive<DigitalMaster>())
        if (auto r = Apply(data, "DigitalMaster", *digital); !r) return r;
    if (auto r = Apply(data, "Player", *gm.player); !r) return r;
    if (auto r = Apply(data, "CreatureMaster", *gm.creatureMaster); !r) return r;
    if (auto r = Apply(data, "SpawnMaster", *gm.spawnMaster); !r) return r;
    if (auto* swipe = gm.scene().FindIncludingInactive<SwipeMaster>())
        if (auto r = Apply(data, "SwipeMaster", *swipe); !r) return r;
    if (auto r = Apply(data, "Looks", LookBook::Of(gm.scene()).looks); !r) return r;
    if (auto* capture = gm.scene().FindIncludingInactive<TestMaster>())
        if (auto r = Apply(data, "TestMaster", *capture); !r) return r;
    if (auto r = Apply(data, "ScoreMenu", *gm.scoreMenu); !r) return r;
    if (auto r = Apply(data, "QuestMaster", *gm.questMaster); !r) return r;
    if (auto r = Apply(data, "AdMaster", *gm.adMaster); !r) return r;
    if (auto* standIn = gm.adMaster->node().GetComponentInChildren<StandInAdService>(true))
        if (auto r = Apply(data, "StandInAdService", *standIn); !r) return r;
    return {};
}

Result<void> CheckOnScratchScene(GameSceneOptions options,
                                 const std::function<Result<void>(Scene&, GameMaster&)>& check) {
    Engine scratch;
    Result<void> result;
    scratch.RegisterScene("Game", [&](Scene& scene) {
        scene.root().SetActive(false); // build only: nothing wakes, nothing loads
        Result<void> ui; // the interface is checked on its own unless the caller asks
        if (!options.interfaceResult) options.interfaceResult = &ui;
        GameMaster& gm = BuildGameScene(scene, options);
        result = check(scene, gm);
    });
    scratch.LoadSceneNow(0);
    return result;
}

Result<void> ValidateSceneFile(SceneData& data) {
    auto checked = CheckOnScratchScene({}, [&](Scene&, GameMaster& gm) { return ApplySceneTables(data, gm); });
    if (!checked) return checked;
    return data.CheckAllUsed();
}

std::string SceneFilePath(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::path p : {fs::path("scene") / name, fs::path(BITCAVE_SOURCE_DIR) / "scene" / name})
        if (fs::exists(p, ec)) return p.string();
    return "scene/" + name;
}

std::string DefaultSceneFile() { return SceneFilePath("game.toml"); }

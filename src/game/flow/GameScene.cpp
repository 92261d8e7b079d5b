#include "game/flow/GameScene.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "game/capture/TestMaster.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookMaterials.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/audio/SettingsMenu.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/CameraComponent.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/CreatureScene.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/creatures/SwipeMaster.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/EffectsLayer.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/UIMaster.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/theme/ColorMaster.hpp"

GameMaster& BuildGameScene(Scene& scene, const GameSceneOptions& options) {
    // --- Capture mode and looks. ---
    // The looks are built from their table as the objects are made, so it comes first.
    if (options.sceneData)
        if (auto r = LookBook::Of(scene).Read(*options.sceneData); !r) Log::Error(r.error());
    BuildTestMaster(scene);
    // --- end of the capture mode block ---

    scene.AddSystem<PhysicsWorld>(scene); // the cave world: no gravity
    // Controllers first; the GameMaster's node comes last so that its Awake, which does
    // the wiring, finds every other object complete.
    auto& colorMaster = scene.CreateNode("ColorMaster").AddComponent<ColorMaster>();
    auto& dataMaster = scene.CreateNode("DataMaster").AddComponent<DataMaster>();
    dataMaster.saveFolder = options.dataDir;
    dataMaster.saveProblem = options.saveFolderProblem;
    // --- creatures: layers, the player's object, the spawner with its pools' groups, the
    // creature master and the touch controller ---
    NameCreatureLayers();
    auto& player = BuildPlayerObject(scene);
    auto& spawnMaster = BuildSpawnerObject(scene);
    auto& creatureMaster = scene.CreateNode("CreatureMaster").AddComponent<CreatureMaster>();
    scene.CreateNode("SwipeMaster").AddComponent<SwipeMaster>();
    // --- end creatures ---
    auto& effectsMaster = scene.CreateNode("EffectsMaster").AddComponent<EffectsMaster>();
    Node& map = scene.CreateNode("Map");
    auto& mapGenerator = map.AddComponent<MapGenerator>();
    auto& meshGenerator = map.AddComponent<MeshGenerator>();
    auto& mapMaster = map.AddComponent<MapMaster>();
    Node& cameraNode = scene.CreateNode("Camera");
    cameraNode.AddComponent<CameraComponent>();
    cameraNode.AddComponent<CameraShaker>();
    auto& cameraMaster = cameraNode.AddComponent<CameraMaster>();
    auto& uiMaster = scene.CreateNode("UI").AddComponent<UIMaster>();
    auto& mainMenu = scene.CreateNode("MainMenu").AddComponent<MainMenu>();
    auto& settingsMenu = scene.CreateNode("SettingsMenu").AddComponent<SettingsMenu>();
    auto& playingMenu = scene.CreateNode("PlayingMenu").AddComponent<PlayingMenu>();
    auto& scoreMenu = scene.CreateNode("ScoreMenu").AddComponent<ScoreMenu>();
    auto& questMaster = scene.CreateNode("QuestMaster").AddComponent<QuestMaster>();
    auto& audioMaster = scene.CreateNode("AudioMaster").AddComponent<AudioMaster>();
    auto& adMaster = scene.CreateNode("AdMaster").AddComponent<AdMaster>();
    // ---- Quests and advertising: bare quest cards until the interface puts its own in
    // place, and the built-in advertising service.
    questMaster.easyQuestView = &questMaster.node().CreateChild("EasyQuest").AddComponent<QuestView>();
    questMaster.hardQuestView = &questMaster.node().CreateChild("HardQuest").AddComponent<QuestView>();
    adMaster.service = &adMaster.node().CreateChild("AdService").AddComponent<StandInAdService>();
    // ---- end of quests and advertising

    // ---- Theme and effects: the digitize timing, the interface's effects layer (faded by
    // the colour transitions, parent of the thrown icons). The hue panel is the interface's
    // "huePanel" widget.
    scene.CreateNode("DigitalMaster").AddComponent<DigitalMaster>();
    Node& interfaceEffects = scene.CreateNode("InterfaceEffects");
    colorMaster.uiEffectsParent = &interfaceEffects.AddComponent<EffectsLayer>();
    effectsMaster.uiEffectsParent = &interfaceEffects;
    // ---- end of theme and effects

    auto& gm = scene.CreateNode("GameMaster").AddComponent<GameMaster>();
    gm.colorMaster = &colorMaster;
    gm.dataMaster = &dataMaster;
    gm.player = &player;
    gm.effectsMaster = &effectsMaster;
    gm.spawnMaster = &spawnMaster;
    gm.mapGenerator = &mapGenerator;
    gm.meshGenerator = &meshGenerator;
    gm.mapMaster = &mapMaster;
    gm.cameraMaster = &cameraMaster;
    gm.uiMaster = &uiMaster;
    gm.mainMenu = &mainMenu;
    gm.settingsMenu = &settingsMenu;
    gm.playingMenu = &playingMenu;
    gm.scoreMenu = &scoreMenu;
    gm.questMaster = &questMaster;
    gm.creatureMaster = &creatureMaster;
    gm.audioMaster = &audioMaster;
    gm.adMaster = &adMaster;
    if (options.sceneData)
        if (auto r = ApplySceneTables(*options.sceneData, gm); !r) Log::Error(r.error());
    mapGenerator.seedSalt = options.caveSeedSalt;

    // Interface: the canvas and its screens on the UI object, from the interface description
    // (without the caller's, scene/ui.toml read for this scene alone).
    {
        Result<SceneData> own = MakeError("no interface description");
        SceneData* description = options.interfaceData;
        if (!description) {
            own = SceneData::LoadFile(DefaultInterfaceFile());
            if (own) description = &*own;
        }
        Result<void> built = description ? BuildGameInterface(*description, gm)
                                         : Result<void>(MakeError(own.error()));
        if (options.interfaceResult) *options.interfaceResult = built;
        else if (!built) Log::Error(built.error());
    }
    return gm;
}

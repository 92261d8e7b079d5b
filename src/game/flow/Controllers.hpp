#pragma once
// The game scene's controllers, written once. Each row of the controller table names a
// controller, the object it lives on, its table in the scene file, how it is set up, the
// interface widgets it binds and the operations it offers the interface; each row is a named
// function in flow/rows/, the table lists them in build order and the setup order is one list
// beside it. Scene building, scene-table application, setup and interface binding are loops
// over the rows.

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/Scene.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

class AdMaster;
class AudioMaster;
class CameraMaster;
class CameraShaker;
class Canvas;
class ColorMaster;
class CreatureMaster;
class DataMaster;
class DeveloperKeys;
class DigitalMaster;
class EffectsMaster;
class GameMaster;
class MainMenu;
class MapGenerator;
class MapMaster;
class MeshGenerator;
class PlayingMenu;
class Player;
class QuestMaster;
class SceneData;
class ScoreMenu;
class SettingsMenu;
class SpawnMaster;
class StandInAdService;
class SwipeMaster;
class TestMaster;
class UIMaster;
class UiActions;
struct GameSceneOptions;

// Every controller of one game scene; owned by the scene, filled as the rows are built.
struct GameControllers : SceneSystem {
    Scene* scene = nullptr; // the scene that owns them
    GameMaster* gameMaster = nullptr;
    DeveloperKeys* developerKeys = nullptr;
    TestMaster* testMaster = nullptr;
    ColorMaster* colorMaster = nullptr;
    DataMaster* dataMaster = nullptr;
    Player* player = nullptr;
    SpawnMaster* spawnMaster = nullptr;
    CreatureMaster* creatureMaster = nullptr;
    SwipeMaster* swipeMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;
    MapGenerator* mapGenerator = nullptr;
    MeshGenerator* meshGenerator = nullptr;
    MapMaster* mapMaster = nullptr;
    CameraShaker* cameraShaker = nullptr;
    CameraMaster* cameraMaster = nullptr;
    UIMaster* uiMaster = nullptr;
    ::MainMenu* mainMenu = nullptr;
    SettingsMenu* settingsMenu = nullptr;
    PlayingMenu* playingMenu = nullptr;
    ScoreMenu* scoreMenu = nullptr;
    QuestMaster* questMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    AdMaster* adMaster = nullptr;
    StandInAdService* standInAdService = nullptr;
    DigitalMaster* digitalMaster = nullptr;
};

// What a row's builder works with.
struct ControllerBuild {
    Scene& scene;
    GameControllers& controllers;
    const GameSceneOptions& options;
    const char* nodeName;
    std::map<std::string, Node*>& nodes;
    // The row's object: made by the first row that asks for it, shared by the rows after.
    Node& node();
};

struct ControllerRow {
    const char* name; // the class, and its table in the scene file
    const char* node; // the object it lives on
    // Rows are built in table order, which is also the order components update in.
    std::function<void(ControllerBuild&)> build;
    // Its table in the scene file; none: it has no tuning.
    std::function<Result<void>(SceneData&, GameControllers&)> apply;
    // Its setup, run in the setup order (SetupOrder); none: no setup of its own. A round
    // event's handlers of one phase run in the order their controllers were set up.
    std::function<void(GameControllers&)> setup;
    // Finds its widgets on the game's canvas; none: it has no screen.
    std::function<Result<void>(GameControllers&, Canvas&, SceneData& description)> bind;
    // The operations it offers the interface description ("MainMenu.SwitchSkin(-1)").
    std::function<void(UiActions&, GameControllers&)> actions;
};

// The rows, in build order.
const std::vector<ControllerRow>& ControllerTable();
// The names of the rows with a setup, in the order they are set up.
const std::vector<std::string>& SetupOrder();

// Each row, written in flow/rows/ with the rows of the same game folder.
// flow/rows/CaptureRows.cpp
ControllerRow TestMasterRow();
// flow/rows/ThemeRows.cpp
ControllerRow ColorMasterRow();
ControllerRow EffectsLayerRow();
// flow/rows/DataRows.cpp
ControllerRow DataMasterRow();
// flow/rows/CreatureRows.cpp
ControllerRow PlayerRow();
ControllerRow SpawnMasterRow();
ControllerRow CreatureMasterRow();
ControllerRow SwipeMasterRow();
// flow/rows/EffectsRows.cpp
ControllerRow EffectsMasterRow();
ControllerRow DigitalMasterRow();
// flow/rows/CaveRows.cpp
ControllerRow MapGeneratorRow();
ControllerRow MeshGeneratorRow();
ControllerRow MapMasterRow();
ControllerRow CameraShakerRow();
ControllerRow CameraMasterRow();
// flow/rows/MenuRows.cpp
ControllerRow UIMasterRow();
ControllerRow MainMenuRow();
ControllerRow SettingsMenuRow();
ControllerRow PlayingMenuRow();
ControllerRow ScoreMenuRow();
ControllerRow QuestMasterRow();
// flow/rows/AudioRows.cpp
ControllerRow AudioMasterRow();
// flow/rows/AdRows.cpp
ControllerRow AdMasterRow();
ControllerRow StandInAdServiceRow();
// flow/rows/RoundRows.cpp
ControllerRow GameMasterRow();

// Builds every row's controller in the scene and returns the filled set.
GameControllers& BuildControllers(Scene& scene, const GameSceneOptions& options);
// Applies every row's table of the scene data.
Result<void> ApplyControllerTables(SceneData& data, GameControllers& controllers);
// Sets every controller up, in setup order.
void SetupControllers(Scene& scene, GameControllers& controllers);
// Binds every screen's widgets; messages go through where.
Result<void> BindControllerWidgets(GameControllers& controllers, Canvas& canvas,
                                   SceneData& description);
// Registers every row's interface operations.
void RegisterControllerActions(UiActions& actions, GameControllers& controllers);

// Runs the setup once the scene's objects are complete: it wakes after every controller
// has been made (its object comes last), before the round cycle starts.
class ControllerSetup : public Component {
  public:
    void Awake() override;
};

#include "game/flow/Controllers.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Templates.hpp"
#include "game/flow/ControllerRows.hpp"
#include "game/round/Round.hpp"

#include <algorithm>

// Rows that give the same node name share one object: the first to ask creates it, the later ones
// get it back from the map. MapGenerator, MeshGenerator and MapMaster all land on "Map" this way.
// The reference into the map matters, as assigning through it is what stores the new node for the
// next row.
Node& ControllerBuild::node() {
    Node*& made = nodes[nodeName];
    if (!made) made = &scene.CreateNode(nodeName);
    return *made;
}

namespace {
// One entry a line, so that an edit of an order reads as one.
// clang-format off

// The rows in build order: the order the objects are made in and their components update in.
std::vector<ControllerRow> MakeTable() {
    return {
        TestMasterRow(), // capture mode first: its look is the scene's first object
        ColorMasterRow(),
        DataMasterRow(),
        PlayerRow(),
        SpawnMasterRow(),
        CreatureMasterRow(),
        SwipeMasterRow(),
        EffectsMasterRow(),
        MapGeneratorRow(),
        MeshGeneratorRow(),
        MapMasterRow(),
        CameraShakerRow(),
        CameraMasterRow(),
        UIMasterRow(),
        MainMenuRow(),
        SettingsMenuRow(),
        PlayingMenuRow(),
        ScoreMenuRow(),
        QuestMasterRow(),
        AudioMasterRow(),
        AdMasterRow(),
        StandInAdServiceRow(),
        DigitalMasterRow(),
        EffectsLayerRow(),
        GameMasterRow(), // last: its object carries the setup
    };
}

// The setup order, kept by the order test; where a setup reads what another one sets up, the
// reason is beside it. A round event's handlers run phase by phase (RoundPhase); within a phase,
// in this order.
const std::vector<std::string> kSetupOrder = {
    "ColorMaster",    // first: the boot splash's hue carries over and the splash goes
    "DataMaster",     // the record is loaded before anyone reads it
    "Player",         // finds its creature, whose moments the effects master's context takes
    "EffectsMaster",
    "SpawnMaster",
    "MapGenerator",   // the grid is sized before the map master reads it
    "MapMaster",
    "UIMaster",       // the screens' switcher, then the screens
    "MainMenu",
    "SettingsMenu",   // its music switch waits for the audio master (SettingsMenu::MusicReady)
    "PlayingMenu",
    "ScoreMenu",
    "QuestMaster",
    "CreatureMaster",
    "AudioMaster",    // starts the music as the record says
    "AdMaster",
    "GameMaster",     // the round cycle and the developer keys, once everyone else is set up
};
// clang-format on
} // namespace

Round& RoundOf(GameControllers& controllers) {
    return Round::Of(*controllers.scene);
}

// Made on the first call and then shared by all callers, so the rows must not hold anything that
// belongs to one scene; each step is handed its controllers instead. The table stays put once
// made, which lets SetupControllers keep pointers to its rows.
const std::vector<ControllerRow>& ControllerTable() {
    static const std::vector<ControllerRow> table = MakeTable();
    return table;
}

const std::vector<std::string>& SetupOrder() {
    return kSetupOrder;
}

GameControllers& BuildControllers(Scene& scene, const GameSceneOptions& options) {
    Round::Of(scene); // the round comes first: the tools subscribe while the scene is built
    auto& controllers = scene.AddSystem<GameControllers>();
    controllers.scene = &scene;
    std::map<std::string, Node*> nodes;
    for (const ControllerRow& row : ControllerTable()) {
        ControllerBuild build{scene, controllers, options, row.node, nodes};
        row.build(build);
    }
    return controllers;
}

// Stops at the first table that fails and returns its error. Rows before it keep the values they
// were given, and rows after it are not applied.
Result<void> ApplyControllerTables(SceneData& data, GameControllers& controllers) {
    for (const ControllerRow& row : ControllerTable())
        if (row.apply)
            if (auto r = row.apply(data, controllers); !r) return r;
    return {};
}

void SetupControllers(Scene& scene, GameControllers& controllers) {
    // Pools fill now: templates may be made while the controllers set up.
    Templates& templates = Templates::Of(scene);
    templates.SetPlayStarted(false);
    const std::vector<ControllerRow>& table = ControllerTable();
    for (const std::string& name : SetupOrder()) {
        auto row = std::find_if(table.begin(), table.end(),
                                [&name](const ControllerRow& r) { return r.name == name; });
        if (row == table.end() || !row->setup)
            Log::Error("the setup order names " + name + ", which has no setup");
        else
            row->setup(controllers);
    }
    templates.SetPlayStarted(true);
}

// Goes through the interface, main menu, settings, in-round display, score screen and quests, in
// that order. The first failure is returned at once, and the controllers after it stay unbound.
Result<void> BindControllerWidgets(GameControllers& controllers, Canvas& canvas,
                                   SceneData& description) {
    for (const ControllerRow& row : ControllerTable())
        if (row.bind)
            if (auto r = row.bind(controllers, canvas, description); !r) return r;
    return {};
}

// These steps report no result, so unlike applying and binding, registration has no early way out.
void RegisterControllerActions(UiActions& actions, GameControllers& controllers) {
    for (const ControllerRow& row : ControllerTable())
        if (row.actions) row.actions(actions, controllers);
}

// Runs the whole setup from inside the scene. If BuildControllers has not registered its system
// there, the error is logged and no controller is set up.
void ControllerSetup::Awake() {
    if (auto* controllers = scene().GetSystem<GameControllers>())
        SetupControllers(scene(), *controllers);
    else
        Log::Error("the game scene has no controller table");
}

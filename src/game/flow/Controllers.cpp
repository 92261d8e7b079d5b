#include "game/flow/Controllers.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Templates.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/UiActions.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/capture/TestMaster.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/CreatureScene.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/creatures/SwipeMaster.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/flow/DeveloperKeys.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SplashMaster.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/menus/SettingsToggleButton.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/EffectsLayer.hpp"

#include <algorithm>

Node& ControllerBuild::node() {
    Node*& made = nodes[nodeName];
    if (!made) made = &scene.CreateNode(nodeName);
    return *made;
}

namespace {
using Field = GameControllers;

// A row whose controller is a plain component on its object, with its scene table when the
// class describes one.
template <class T> ControllerRow Row(const char* name, const char* node, T* Field::*field) {
    ControllerRow row;
    row.name = name;
    row.node = node;
    row.build = [field](ControllerBuild& b) { b.controllers.*field = &b.node().AddComponent<T>(); };
    if constexpr (requires(T & t, Schema & s) { t.Describe(s); })
        row.apply = [field, name](SceneData& data, GameControllers& c) -> Result<void> {
            return c.*field ? Apply(data, name, *(c.*field)) : Result<void>{};
        };
    return row;
}

ControllerRow Setup(ControllerRow row, int order, std::function<void(GameControllers&)> setup) {
    row.setupOrder = order;
    row.setup = std::move(setup);
    return row;
}

// The setup order, as the numbers below give it: colours, record, player, effects, spawner,
// map generator, map master, interface, main menu, settings, in-round display, score screen,
// quests, creature master, audio, advertising, round cycle.
std::vector<ControllerRow> MakeTable() {
    std::vector<ControllerRow> t;

    // Capture mode first: its look is the scene's first object.
    ControllerRow capture = Row("TestMaster", "TestMaster", &Field::testMaster);
    capture.build = [](ControllerBuild& b) {
        b.controllers.testMaster = &BuildTestMaster(b.scene);
    };
    t.push_back(capture);

    t.push_back(
        Setup(Row("ColorMaster", "ColorMaster", &Field::colorMaster), 1, [](GameControllers& c) {
            // The boot splash's hue carries over; the splash has done its work.
            SplashMaster* splash = FindSplash(c.colorMaster->engine());
            c.colorMaster->Setup(splash ? std::optional<float>(splash->panelHue) : std::nullopt);
            if (splash) splash->node().scene().Destroy(splash->node());
        }));

    ControllerRow data =
        Setup(Row("DataMaster", "DataMaster", &Field::dataMaster), 2, [](GameControllers& c) {
            // The record is loaded before anyone reads it.
            c.dataMaster->Setup({c.gameMaster->events});
        });
    data.build = [](ControllerBuild& b) {
        auto& master = b.node().AddComponent<DataMaster>();
        master.saveFolder = b.options.dataDir;
        master.saveProblem = b.options.saveFolderProblem;
        b.controllers.dataMaster = &master;
    };
    t.push_back(data);

    ControllerRow player =
        Setup(Row("Player", "Player", &Field::player), 3, [](GameControllers& c) {
            c.player->Setup({c.gameMaster->events, c.gameMaster->status, *c.creatureMaster,
                             *c.audioMaster, *c.effectsMaster, *c.dataMaster, c.cameraMaster});
        });
    player.build = [](ControllerBuild& b) {
        NameCreatureLayers();
        b.controllers.player = &BuildPlayerObject(b.scene);
    };
    player.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("Player.LeftButtonDown", UiArgKind::Bool,
              [g](const UiArg& arg) { g->player->LeftButtonDown(arg.flag); });
        a.Add("Player.RightButtonDown", UiArgKind::Bool,
              [g](const UiArg& arg) { g->player->RightButtonDown(arg.flag); });
    };
    t.push_back(player);

    ControllerRow spawn =
        Setup(Row("SpawnMaster", "SpawnMaster", &Field::spawnMaster), 5, [](GameControllers& c) {
            GameMaster& gm = *c.gameMaster;
            c.spawnMaster->Setup({gm.events, gm.status, *c.creatureMaster, c.effectsMaster,
                                  c.audioMaster, c.player, c.dataMaster, c.mapMaster,
                                  c.meshGenerator});
        });
    spawn.build = [](ControllerBuild& b) {
        b.controllers.spawnMaster = &BuildSpawnerObject(b.scene);
    };
    t.push_back(spawn);

    t.push_back(
        Setup(Row("CreatureMaster", "CreatureMaster", &Field::creatureMaster), 14,
              [](GameControllers& c) {
                  c.creatureMaster->Setup({c.gameMaster->events, c.effectsMaster, c.player});
              }));
    t.push_back(Row("SwipeMaster", "SwipeMaster", &Field::swipeMaster));

    t.push_back(Setup(
        Row("EffectsMaster", "EffectsMaster", &Field::effectsMaster), 4, [](GameControllers& c) {
            Creature* body = c.player ? c.player->creature : nullptr;
            c.effectsMaster->Setup(
                {c.gameMaster->events, c.colorMaster, body ? &body->ateEnergy : nullptr,
                 body ? &body->crashEvent : nullptr, body ? &body->eatenEvent : nullptr,
                 body ? &body->node() : nullptr});
        }));

    // The grid is sized before the map master reads it.
    t.push_back(Setup(Row("MapGenerator", "Map", &Field::mapGenerator), 6, [](GameControllers& c) {
        c.mapGenerator->start = &c.player->spawnPos; // kept open in every cave
        c.mapGenerator->Setup();
    }));
    t.push_back(Row("MeshGenerator", "Map", &Field::meshGenerator));
    t.push_back(Setup(Row("MapMaster", "Map", &Field::mapMaster), 7, [](GameControllers& c) {
        c.mapMaster->Setup(
            {c.gameMaster->events, c.gameMaster->status, *c.mapGenerator, c.cameraMaster});
    }));

    ControllerRow shaker = Row("CameraShaker", "Camera", &Field::cameraShaker);
    shaker.build = [](ControllerBuild& b) {
        b.node().AddComponent<CameraComponent>();
        b.controllers.cameraShaker = &b.node().AddComponent<CameraShaker>();
    };
    t.push_back(shaker);
    t.push_back(Row("CameraMaster", "Camera", &Field::cameraMaster));

    ControllerRow ui = Setup(Row("UIMaster", "UI", &Field::uiMaster), 8, [](GameControllers& c) {
        c.uiMaster->Setup({c.gameMaster->events, c.gameMaster->status, *c.mainMenu, *c.settingsMenu,
                           *c.playingMenu, *c.mapGenerator});
    });
    ui.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.uiMaster->BindWidgets(canvas);
    };
    ui.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        std::vector<std::string> states;
        for (int i = 0; i < kUIStateCount; ++i)
            states.push_back(UIStateName(UIState(i)));
        a.Add(
            "UIMaster.SetUIState", UiArgKind::Name,
            [g, states](const UiArg& arg) {
                for (size_t i = 0; i < states.size(); ++i)
                    if (states[i] == arg.text) g->uiMaster->SetUIState(UIState(i));
            },
            states);
        a.Add("UIMaster.Exiting", [g] { g->uiMaster->Exiting(); });
        a.Add("UIMaster.ToggleBlockerPanel", UiArgKind::Bool,
              [g](const UiArg& arg) { g->uiMaster->ToggleBlockerPanel(arg.flag); });
    };
    t.push_back(ui);

    ControllerRow mainMenu =
        Setup(Row("MainMenu", "MainMenu", &Field::mainMenu), 9, [](GameControllers& c) {
            c.mainMenu->Setup({c.gameMaster->events, *c.player, *c.dataMaster, *c.uiMaster,
                               *c.audioMaster, *c.effectsMaster, c.settingsMenu});
        });
    mainMenu.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.mainMenu->BindWidgets(canvas);
    };
    mainMenu.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("MainMenu.SwitchSkin", UiArgKind::Int,
              [g](const UiArg& arg) { g->mainMenu->SwitchSkin(arg.Int()); });
        a.Add("MainMenu.TryUnlockCharacter", [g] { g->mainMenu->TryUnlockCharacter(); });
        a.Add("MainMenu.CharacterBought", [g] { g->mainMenu->CharacterBought(); });
        a.Add("MainMenu.DisplayButtons", [g] { g->mainMenu->DisplayButtons(); });
    };
    t.push_back(mainMenu);

    ControllerRow settings = Setup(
        Row("SettingsMenu", "SettingsMenu", &Field::settingsMenu), 10, [](GameControllers& c) {
            c.settingsMenu->Setup({*c.dataMaster, *c.audioMaster, c.colorMaster, c.effectsMaster});
        });
    settings.bind = [](GameControllers& c, Canvas& canvas, SceneData& description) {
        return c.settingsMenu->BindWidgets(canvas, description);
    };
    settings.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("SettingsMenu.ToggleSettingsMenu", UiArgKind::Bool,
              [g](const UiArg& arg) { g->settingsMenu->ToggleSettingsMenu(arg.flag); });
        a.Add("SettingsMenu.ToggleInfoMenu", UiArgKind::Bool,
              [g](const UiArg& arg) { g->settingsMenu->ToggleInfoMenu(arg.flag); });
        a.Add("SettingsMenu.OpenPrivacyPolicy", [g] { g->settingsMenu->OpenPrivacyPolicy(); });
        a.Add("SettingsMenu.soundButton.ToggleButton",
              [g] { g->settingsMenu->soundButton->ToggleButton(); });
        a.Add("SettingsMenu.musicButton.ToggleButton",
              [g] { g->settingsMenu->musicButton->ToggleButton(); });
        a.Add("SettingsMenu.motionButton.ToggleButton", [g] {
            if (g->settingsMenu->motionButton) g->settingsMenu->motionButton->ToggleButton();
        });
        a.Add("SettingsMenu.vibrationButton.ToggleButton", [g] {
            if (g->settingsMenu->vibrationButton) g->settingsMenu->vibrationButton->ToggleButton();
        });
    };
    t.push_back(settings);

    ControllerRow playing =
        Setup(Row("PlayingMenu", "PlayingMenu", &Field::playingMenu), 11, [](GameControllers& c) {
            GameMaster& gm = *c.gameMaster;
            c.playingMenu->Setup({gm.events, gm.status, *c.player, *c.dataMaster, *c.audioMaster,
                                  c.settingsMenu, c.creatureMaster, c.uiMaster, c.mapGenerator});
        });
    playing.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.playingMenu->BindWidgets(canvas);
    };
    playing.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("PlayingMenu.PauseToggle", [g] { g->playingMenu->PauseToggle(); });
    };
    t.push_back(playing);

    ControllerRow score =
        Setup(Row("ScoreMenu", "ScoreMenu", &Field::scoreMenu), 12, [](GameControllers& c) {
            GameMaster& gm = *c.gameMaster;
            c.scoreMenu->Setup({gm.events, gm.status, *c.dataMaster, *c.adMaster, *c.audioMaster,
                                *c.uiMaster, *c.effectsMaster, *c.questMaster});
        });
    score.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.scoreMenu->BindWidgets(canvas);
    };
    score.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("ScoreMenu.BannerTapped", [g] { g->scoreMenu->BannerTapped(); });
        a.Add("ScoreMenu.BannerActivate", [g] { g->scoreMenu->BannerActivate(); });
    };
    t.push_back(score);

    ControllerRow quests =
        Setup(Row("QuestMaster", "QuestMaster", &Field::questMaster), 13, [](GameControllers& c) {
            c.questMaster->Setup({*c.dataMaster, c.player});
        });
    quests.build = [](ControllerBuild& b) {
        // Bare quest cards until the interface puts its own in place.
        auto& master = b.node().AddComponent<QuestMaster>();
        master.easyQuestView = &master.node().CreateChild("EasyQuest").AddComponent<QuestView>();
        master.hardQuestView = &master.node().CreateChild("HardQuest").AddComponent<QuestView>();
        b.controllers.questMaster = &master;
    };
    quests.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.questMaster->BindWidgets(canvas);
    };
    t.push_back(quests);

    ControllerRow audio = Setup(Row("AudioMaster", "AudioMaster", &Field::audioMaster), 15,
                                [](GameControllers& c) { c.audioMaster->Setup({*c.dataMaster}); });
    audio.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("AudioMaster.MainButtonClick", [g] { g->audioMaster->MainButtonClick(); });
    };
    t.push_back(audio);

    t.push_back(Setup(Row("AdMaster", "AdMaster", &Field::adMaster), 16,
                      [](GameControllers& c) { c.adMaster->Setup({c.gameMaster->status}); }));
    ControllerRow standIn = Row("StandInAdService", "AdMaster", &Field::standInAdService);
    standIn.build = [](ControllerBuild& b) {
        // The built-in advertising service.
        AdMaster& ads = *b.controllers.adMaster;
        b.controllers.standInAdService =
            &ads.node().CreateChild("AdService").AddComponent<StandInAdService>();
        ads.service = b.controllers.standInAdService;
    };
    t.push_back(standIn);

    // The digitize timing, and the interface's effects layer: faded by the colour transitions,
    // parent of the thrown icons.
    t.push_back(Row("DigitalMaster", "DigitalMaster", &Field::digitalMaster));
    ControllerRow layer;
    layer.name = "EffectsLayer";
    layer.node = "InterfaceEffects";
    layer.build = [](ControllerBuild& b) {
        b.controllers.colorMaster->uiEffectsParent = &b.node().AddComponent<EffectsLayer>();
        b.controllers.effectsMaster->uiEffectsParent = &b.node();
    };
    t.push_back(layer);

    // The round cycle's object comes last, so the setup it carries finds every other object
    // complete. The developer keys update before the cycle, as they did inside it.
    ControllerRow round =
        Setup(Row("GameMaster", "GameMaster", &Field::gameMaster), 17, [](GameControllers& c) {
            c.gameMaster->Setup({*c.mapMaster, *c.colorMaster, *c.audioMaster, *c.dataMaster,
                                 *c.uiMaster, *c.player, *c.adMaster});
            c.developerKeys->Setup(
                {c.gameMaster->status, *c.dataMaster, *c.colorMaster, *c.cameraMaster});
        });
    round.build = [](ControllerBuild& b) {
        b.node().AddComponent<ControllerSetup>();
        b.controllers.developerKeys = &b.node().AddComponent<DeveloperKeys>();
        b.controllers.gameMaster = &b.node().AddComponent<GameMaster>();
    };
    round.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("GameMaster.StartingCall", [g] { g->gameMaster->StartingCall(); });
        a.Add("GameMaster.ReplayingCall", [g] { g->gameMaster->ReplayingCall(); });
        a.Add("GameMaster.ExitingCall", [g] { g->gameMaster->ExitingCall(); });
    };
    t.push_back(round);
    return t;
}
} // namespace

const std::vector<ControllerRow>& ControllerTable() {
    static const std::vector<ControllerRow> table = MakeTable();
    return table;
}

GameControllers& BuildControllers(Scene& scene, const GameSceneOptions& options) {
    auto& controllers = scene.AddSystem<GameControllers>();
    controllers.scene = &scene;
    std::map<std::string, Node*> nodes;
    for (const ControllerRow& row : ControllerTable()) {
        ControllerBuild build{scene, controllers, options, row.node, nodes};
        row.build(build);
    }
    return controllers;
}

Result<void> ApplyControllerTables(SceneData& data, GameControllers& controllers) {
    for (const ControllerRow& row : ControllerTable())
        if (row.apply)
            if (auto r = row.apply(data, controllers); !r) return r;
    return {};
}

void SetupControllers(Scene& scene, GameControllers& controllers) {
    std::vector<const ControllerRow*> order;
    for (const ControllerRow& row : ControllerTable())
        if (row.setup) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(),
                     [](const ControllerRow* a, const ControllerRow* b) {
                         return a->setupOrder < b->setupOrder;
                     });
    // Pools fill now: templates may be made while the controllers set up.
    Templates& templates = Templates::Of(scene);
    templates.SetPlayStarted(false);
    for (const ControllerRow* row : order)
        row->setup(controllers);
    templates.SetPlayStarted(true);
}

Result<void> BindControllerWidgets(GameControllers& controllers, Canvas& canvas,
                                   SceneData& description) {
    for (const ControllerRow& row : ControllerTable())
        if (row.bind)
            if (auto r = row.bind(controllers, canvas, description); !r) return r;
    return {};
}

void RegisterControllerActions(UiActions& actions, GameControllers& controllers) {
    for (const ControllerRow& row : ControllerTable())
        if (row.actions) row.actions(actions, controllers);
}

void ControllerSetup::Awake() {
    if (auto* controllers = scene().GetSystem<GameControllers>())
        SetupControllers(scene(), *controllers);
    else
        Log::Error("the game scene has no controller table");
}

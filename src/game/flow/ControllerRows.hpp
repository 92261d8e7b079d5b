#pragma once
// The rows of the controller table, one named function each, written in flow/rows/ beside
// the rows of the same game folder; the table (Controllers.cpp) lists them.

#include "engine/scenedata/SceneData.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/flow/Controllers.hpp"

class Round;

// A row whose controller is a plain component on its object, with its scene table when the
// class describes one.
template <class T>
ControllerRow Row(const char* name, const char* node, T* GameControllers::*field) {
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

// The scene's round, which the contexts hand on.
Round& RoundOf(GameControllers& controllers);

// rows/CaptureRows.cpp
ControllerRow TestMasterRow();
// rows/ThemeRows.cpp
ControllerRow ColorMasterRow();
ControllerRow EffectsLayerRow();
// rows/DataRows.cpp
ControllerRow DataMasterRow();
// rows/CreatureRows.cpp
ControllerRow PlayerRow();
ControllerRow SpawnMasterRow();
ControllerRow CreatureMasterRow();
ControllerRow SwipeMasterRow();
// rows/EffectsRows.cpp
ControllerRow EffectsMasterRow();
ControllerRow DigitalMasterRow();
// rows/CaveRows.cpp
ControllerRow MapGeneratorRow();
ControllerRow MeshGeneratorRow();
ControllerRow MapMasterRow();
ControllerRow CameraShakerRow();
ControllerRow CameraMasterRow();
// rows/MenuRows.cpp
ControllerRow UIMasterRow();
ControllerRow MainMenuRow();
ControllerRow SettingsMenuRow();
ControllerRow PlayingMenuRow();
ControllerRow ScoreMenuRow();
ControllerRow QuestMasterRow();
// rows/AudioRows.cpp
ControllerRow AudioMasterRow();
// rows/AdRows.cpp
ControllerRow AdMasterRow();
ControllerRow StandInAdServiceRow();
// rows/RoundRows.cpp
ControllerRow GameMasterRow();

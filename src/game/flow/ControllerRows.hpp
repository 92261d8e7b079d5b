#pragma once
// What the rows of the controller table (flow/rows/, declared in Controllers.hpp) are written
// with.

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

#pragma once
// Fills the game scene's tuning fields from the scene data, one table per class.

#include "engine/Result.hpp"

#include "game/flow/GameScene.hpp"

#include <functional>
#include <string>

class Scene;
class SceneData;
struct GameControllers;

// Applies every class's table to the scene's controllers.
Result<void> ApplySceneTables(SceneData& data, GameControllers& controllers);

// Loads and checks a scene file against a scratch game scene that never wakes, so a bad
// value stops the game before it starts.
Result<void> ValidateSceneFile(SceneData& data);

// A game scene built on a scratch engine, its root inactive so nothing wakes or loads, for
// checks that need the scene's objects; the result is what check returns.
Result<void>
CheckOnScratchScene(GameSceneOptions options,
                    const std::function<Result<void>(Scene&, GameControllers&)>& check);

// A shipped scene file: scene/<name> beside the program, else ../share/bitcave/scene/<name> from
// the program's folder (an installed game).
std::string SceneFilePath(const std::string& name);
std::string DefaultSceneFile(); // the shipped game.toml

#pragma once
// The game's interface: the canvas, screens and animations of the interface description
// (scene/ui.toml) built on the UIMaster's object, with every screen's widgets found by name.

#include "engine/Result.hpp"

#include <string>

class SceneData;
struct GameControllers;

Result<void> BuildGameInterface(SceneData& description, GameControllers& controllers);

// scene/ui.toml of the source tree, or next to the executable.
std::string DefaultInterfaceFile();

// Builds the interface on a scratch game scene that never wakes and checks that every key of
// the file was read, so a bad interface stops the game before it starts.
Result<void> ValidateInterfaceFile(SceneData& description);

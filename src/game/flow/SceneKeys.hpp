#pragma once
// The key reference of the game scene file: every key each class reads, with its default,
// its rules and what it means, printed as a commented scene file (bitcave --scene-keys).

#include "engine/scenedata/KeyReference.hpp"

#include <string>
#include <vector>

// Lists the tables of freshly built controllers and looks: the defaults the code declares.
std::vector<KeyEntry> ListSceneKeys();
std::string SceneKeyReference();

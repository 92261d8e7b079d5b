#pragma once
// The two scene files the game starts from, read and checked in one call (start-up runs it on a
// worker while the window opens).

#include "engine/scenedata/SceneData.hpp"

#include <optional>
#include <string>

struct SceneFiles {
    std::optional<SceneData> scene, interface;
    std::string error; // names the file, the key and the rule; empty when both are good
};

SceneFiles LoadSceneFiles(const std::string& sceneFile, const std::string& interfaceFile);

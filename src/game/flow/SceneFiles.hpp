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

// Full: the scene file and the interface file are each applied to a scratch game scene first, so
// a bad value stops the start with its line. Packaged: the files are the ones packaged with the
// build (the browser's, which nobody can replace), already checked by its tests; only read, since
// each scratch scene costs a slow phone a few hundred milliseconds before its first frame. A bad
// value still reaches the log when the game scene is built.
enum class SceneFileCheck { Full, Packaged };

SceneFiles LoadSceneFiles(const std::string& sceneFile, const std::string& interfaceFile,
                          SceneFileCheck check = SceneFileCheck::Full);

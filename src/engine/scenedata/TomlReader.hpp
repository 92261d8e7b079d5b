#pragma once
// Parses TOML text into a SceneNode tree; the one place that includes the TOML library.

#include "engine/Result.hpp"
#include "engine/scenedata/SceneNode.hpp"

#include <string_view>

// On a syntax error: "name:line:column: what is wrong".
Result<SceneNode> ReadToml(std::string_view text, std::string_view displayName);

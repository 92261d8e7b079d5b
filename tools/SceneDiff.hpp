#pragma once
// SceneDiff: which tuning values differ between two versions of a scene file, key by key, and
// which of them the running game can take at the next round (others need the scene rebuilt).

#include "engine/Result.hpp"

#include <string>
#include <string_view>
#include <vector>

struct SceneChange {
    std::string key;    // "MapGenerator.randomFillPercent", "AudioMaster.sounds[2].volume"
    std::string before; // value text; empty: the key is new
    std::string after;  // empty: the key was removed
    bool needsRebuild = false;
    std::string why; // for needsRebuild: what is made once at setup
};

Result<std::vector<SceneChange>> DiffSceneTexts(std::string_view before, std::string_view after,
                                                std::string_view displayName);
// The scene file's top-level table a change belongs to.
std::string TableOf(const SceneChange& change);
// "MapGenerator.randomFillPercent 48 -> 52", "... (new) -> 3", "... 3 -> (removed)".
std::string Describe(const SceneChange& change);

// The parts of a scene file's text under the given top-level tables (their headers, sub-tables
// and arrays of tables), in file order.
std::string TablesText(std::string_view text, const std::vector<std::string>& tables);
// before's text with those tables' parts taken from after instead.
std::string ReplaceTables(std::string_view before, std::string_view after, const std::vector<std::string>& tables);

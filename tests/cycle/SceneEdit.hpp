#pragma once
// The shipped scene file with a few values changed in place, so a message's line is the line
// the value would have in the real file.

#include "TextFile.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

struct SceneEdit {
    std::string table; // "MapGenerator"
    std::string key;   // "randomFillPercent"
    std::string value; // TOML text: "100", "[0.5, 0.5]", "false"
};

// The shipped text with each key's value replaced (the key must be written in its table).
inline std::string EditedScene(const std::vector<SceneEdit>& edits) {
    std::string text = ReadFile(DefaultSceneFile());
    for (const SceneEdit& e : edits) {
        const size_t table = text.find("\n[" + e.table + "]\n");
        const size_t at =
            table == std::string::npos ? table : text.find("\n" + e.key + " =", table);
        if (at == std::string::npos) {
            ADD_FAILURE() << e.table << "." << e.key << " is not in the shipped file";
            continue;
        }
        const size_t from = text.find('=', at) + 1;
        size_t to = text.find('\n', from);
        const size_t comment = text.find(" #", from);
        if (comment < to) to = comment;
        text.replace(from, to - from, " " + e.value);
    }
    return text;
}

// The line "file:N:" a refusal of the key names: where the key stands in the shipped file.
inline int ShippedLineOf(const std::string& table, const std::string& key) {
    const std::string text = ReadFile(DefaultSceneFile());
    const size_t at = text.find("\n" + key + " =", text.find("\n[" + table + "]\n"));
    return at == std::string::npos
               ? 0
               : 2 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
}

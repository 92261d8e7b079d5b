#pragma once
// The parsed scene file as a plain tree, so only the reader needs the TOML library.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SourcePos {
    uint32_t line = 0, column = 0; // 1-based; 0 when unknown
    bool operator<(const SourcePos& o) const {
        return line != o.line ? line < o.line : column < o.column;
    }
};

struct SceneEntry;

struct SceneNode {
    enum class Kind { Bool, Int, Float, String, Array, Table, Other };
    Kind kind = Kind::Table;
    SourcePos pos;
    bool boolValue = false;
    int64_t intValue = 0;
    double floatValue = 0;
    std::string text;                // String; for Other (dates, times) how to name it
    std::vector<SceneNode> items;    // Array
    std::vector<SceneEntry> entries; // Table, in file order
    // Keys a schema asked for in this table, for "did you mean" hints.
    mutable std::vector<std::string> knownKeys;

    const SceneEntry* Find(std::string_view key) const;
};

struct SceneEntry {
    std::string key;
    SourcePos keyPos;
    SceneNode value;
    mutable bool used = false; // taken by some Describe
};

inline const SceneEntry* SceneNode::Find(std::string_view key) const {
    for (const SceneEntry& e : entries)
        if (e.key == key) return &e;
    return nullptr;
}

// How a value is shown after "got" in a message: 140, "abc", [1, 2], a table.
std::string ValueText(const SceneNode& node);

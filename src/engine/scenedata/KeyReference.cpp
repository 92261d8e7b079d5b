#include "engine/scenedata/KeyReference.hpp"

#include <algorithm>
#include <string_view>

namespace {
// "Player.trail.rateOverTime" -> "Player.trail" and "rateOverTime"; a key inside a row of a list
// ("MainMenu.characters[].price") sits under that list's array-of-tables header.
void Split(std::string_view path, std::string_view& table, std::string_view& key) {
    size_t dot = path.rfind('.');
    table = dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
    key = dot == std::string_view::npos ? path : path.substr(dot + 1);
}

std::string Header(std::string_view table) {
    if (table.ends_with("[]")) return "[[" + std::string(table.substr(0, table.size() - 2)) + "]]";
    return "[" + std::string(table) + "]";
}
} // namespace

std::string FormatKeyReference(const std::vector<KeyEntry>& entries) {
    // Tables in the order they first come, each with all its keys: a table's keys after one of
    // its sub-tables still print under its own header.
    std::vector<std::string_view> tables;
    for (const KeyEntry& e : entries) {
        std::string_view table, key;
        Split(e.path, table, key);
        if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    }
    std::string out;
    for (std::string_view table : tables) {
        if (!out.empty()) out += "\n";
        if (!table.empty()) out += Header(table) + "\n";
        for (const KeyEntry& e : entries) {
            std::string_view at, key;
            Split(e.path, at, key);
            if (at != table) continue;
            std::string note = e.type;
            if (!e.rules.empty()) note += "; " + e.rules;
            if (!e.about.empty()) note = e.about + " (" + note + ")";
            if (e.value.empty()) // rows, or named tables: the file gives them
                out += "# " + std::string(key) + ": " + note + "\n";
            else
                out += std::string(key) + " = " + e.value + "  # " + note + "\n";
        }
    }
    return out;
}

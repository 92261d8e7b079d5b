#pragma once
// The key reference: every key a class reads, with its type, default, rules and meaning, as a
// listing Apply (SceneData::Listing) records it, and printed as a commented scene file.

#include <string>
#include <vector>

struct KeyEntry {
    std::string path;   // "Player.trail.rateOverTime"; a row's keys under "MainMenu.characters[]"
    std::string type;   // "number", "integer range [min, max]", "name" (an enumeration), ...
    std::string value;  // the default as the file writes it; empty for lists of rows
    std::string rules;  // "must be between 0 and 10; must not be empty"
    std::string about;  // what it means, where the list declares it
    std::string broken; // the first rule the default itself breaks; empty when it keeps them
};

// One line per key under its table's header:
//   key = default  # what it means (type; rules)
std::string FormatKeyReference(const std::vector<KeyEntry>& entries);

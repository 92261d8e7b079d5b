#pragma once
// The player record as JSON, for people (the save dump) and for comparing records in tests.

#include "game/data/PlayerData.hpp"

#include <string>

// Compact form: one line, no spaces. Pretty form: one member a line.
std::string PlayerDataToJson(const PlayerData& data, bool pretty = false);

// "Rounds", "Collect", "Multiplier", "Best", or "unknown" for any other stored value.
const char* QuestTypeName(QuestType type);

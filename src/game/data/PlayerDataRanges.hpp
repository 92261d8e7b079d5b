#pragma once
// What the game can use of a loaded record: totals not below 0, a character index inside the
// table, countdowns and quests of sane size. A file may hold anything its format allows.

#include "game/data/PlayerData.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Far beyond any real play, yet far enough from the end of int64 that display and quest
// arithmetic on a total cannot overflow.
inline constexpr int64_t kTotalLimit = 1'000'000'000'000'000;
inline constexpr int64_t kCountdownLimit = 1'000'000'000; // rounds or Bits, either sign
inline constexpr int64_t kQuestValueLimit = 1'000'000'000'000;

// Changes what is out of range and returns one line per change, for the log.
std::vector<std::string> BringIntoRange(PlayerData& data);

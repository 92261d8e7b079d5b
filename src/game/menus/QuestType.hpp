#pragma once
// Kinds of quest.

#include <cstdint>

enum class QuestType : int32_t { Rounds = 0, Collect = 1, Multiplier = 2, Best = 3 };

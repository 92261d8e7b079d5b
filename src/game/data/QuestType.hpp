#pragma once
// Kinds of quest; stored in the save file as their integer value.

#include <cstdint>

enum class QuestType : int32_t {
    Rounds = 0,
    Collect = 1,
    Multiplier = 2,
    Best = 3,
};

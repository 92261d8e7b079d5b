#pragma once
// One quest in progress: the record the quest cards show and the player record stores.

#include "game/data/QuestType.hpp"

#include <cstdint>

struct Quest {
    QuestType questType = QuestType::Rounds;
    int64_t currentValue = 0;
    int64_t targetValue = 0;
    int64_t rewardValue = 0; // Bits

    bool operator==(const Quest&) const = default;
};

#pragma once
// The persisted player record and its quests.

#include "game/menus/QuestType.hpp"

#include <array>
#include <cstdint>
#include <memory>

struct Quest {
    QuestType questType = QuestType::Rounds;
    int64_t currentValue = 0;
    int64_t targetValue = 0;
    int64_t rewardValue = 0;
};

struct PlayerData {
    static constexpr int kCharacterSlots = 30;
    int64_t bestScore = 0;
    int64_t totalBits = 0;
    int64_t allTimeBits = 0;
    bool rated = false;
    bool sound = true;
    bool music = true;
    std::array<bool, kCharacterSlots> characters{true};
    int32_t currentCharacter = 0;
    int64_t rewardRoundCountdown = 0;
    int64_t adRoundCountdown = 0;
    int64_t adBitCountdown = 0;
    int64_t rateRoundCountdown = 0;
    std::shared_ptr<Quest> easyQuest; // null: none
    std::shared_ptr<Quest> hardQuest;
};

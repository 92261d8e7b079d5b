#pragma once
// The player record kept between launches; the member order is also the save-file order.

#include "game/data/Quest.hpp"

#include <array>
#include <cstdint>
#include <memory>

inline constexpr int kCharacterCount = 30; // store indices must stay below this

struct PlayerData {
    int64_t bestScore = 0;
    int64_t totalBits = 0;
    int64_t allTimeBits = 0;
    bool rated = false;
    bool sound = true;
    bool music = true;
    std::array<bool, kCharacterCount> characters = {true}; // only the first one unlocked
    int32_t currentCharacter = 0;
    int64_t rewardRoundCountdown = 0; // rounds
    int64_t adRoundCountdown = 0;     // rounds
    int64_t adBitCountdown = 0;       // Bits
    int64_t rateRoundCountdown = 0;   // rounds
    // Shared with the quest cards: progress written through a card is what gets saved.
    // Null means no quest.
    std::shared_ptr<Quest> easyQuest;
    std::shared_ptr<Quest> hardQuest;
};

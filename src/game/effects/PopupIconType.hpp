#pragma once
// PopupIconType: the kinds of icon burst thrown across the interface.

#include <cstdint>

enum class PopupIconType : int32_t {
    Quest = 0,
    Reward = 1,
    RoundScore = 2,
    BestScore = 3,
    Purchase = 4
};

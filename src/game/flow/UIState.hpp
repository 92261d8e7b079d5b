#pragma once
// The screen the interface animation has reached.

#include <cstdint>

enum class UIState : int32_t {
    MainMenu = 0,
    Starting = 1,
    Playing = 2,
    Ending = 3,
    Ended = 4,
    Replaying = 5,
    Exiting = 6,
};

const char* UIStateName(UIState state);

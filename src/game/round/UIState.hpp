#pragma once
// The screen the interface animation has reached.

#include <cstdint>

// One list gives the values and their names.
#define BITCAVE_UI_STATES(X)                                                                       \
    X(MainMenu) X(Starting) X(Playing) X(Ending) X(Ended) X(Replaying) X(Exiting)

enum class UIState : int32_t {
#define BITCAVE_ENUM_VALUE(name) name,
    BITCAVE_UI_STATES(BITCAVE_ENUM_VALUE)
#undef BITCAVE_ENUM_VALUE
};

inline constexpr int kUIStateCount = 0
#define BITCAVE_ENUM_COUNT(name) +1
    BITCAVE_UI_STATES(BITCAVE_ENUM_COUNT)
#undef BITCAVE_ENUM_COUNT
    ;

const char* UIStateName(UIState state);

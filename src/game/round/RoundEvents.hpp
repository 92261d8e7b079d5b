#pragma once
// The round's events, in the order the round cycle raises them.

#include <cstdint>

// One list gives the values and their names.
#define BITCAVE_ROUND_EVENTS(X)                                                                    \
    X(Reseting) X(Reset) X(Spawning) X(MainMenu) X(Starting) X(Ready) X(Playing) X(Ending) X(Ended)

enum class RoundEvent : int32_t {
#define BITCAVE_ENUM_VALUE(name) name,
    BITCAVE_ROUND_EVENTS(BITCAVE_ENUM_VALUE)
#undef BITCAVE_ENUM_VALUE
};

inline constexpr int kRoundEventCount = 0
#define BITCAVE_ENUM_COUNT(name) +1
    BITCAVE_ROUND_EVENTS(BITCAVE_ENUM_COUNT)
#undef BITCAVE_ENUM_COUNT
    ;

const char* RoundEventName(RoundEvent event);

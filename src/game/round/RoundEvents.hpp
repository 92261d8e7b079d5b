#pragma once
// The round's events, raised by the round cycle in field order.

#include "engine/Event.hpp"

struct RoundEvents {
    Event Reseting, Reset, Spawning, MainMenu, Starting, Ready, Playing, Ending, Ended;
};

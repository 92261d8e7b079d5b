/*
 * Turns the round's enum values into text. The tables expand the same lists as the enums do, so a
 * value's number is its index and the two cannot drift apart.
 */
#include "game/round/GameState.hpp"
#include "game/round/RoundEvents.hpp"
#include "game/round/RoundPhase.hpp"
#include "game/round/UIState.hpp"

#include <iterator>

namespace {
#define BITCAVE_ENUM_NAME(name) #name,
const char* const kGameStateNames[] = {BITCAVE_GAME_STATES(BITCAVE_ENUM_NAME)};
const char* const kUIStateNames[] = {BITCAVE_UI_STATES(BITCAVE_ENUM_NAME)};
const char* const kRoundEventNames[] = {BITCAVE_ROUND_EVENTS(BITCAVE_ENUM_NAME)};
const char* const kRoundPhaseNames[] = {BITCAVE_ROUND_PHASES(BITCAVE_ENUM_NAME)};
#undef BITCAVE_ENUM_NAME

// N is deduced from the table, so the bounds follow the list's length; a number outside it, such
// as -1, gives "Unknown" instead of a read past the array.
template <size_t N> const char* NameOf(const char* const (&names)[N], int i) {
    return i >= 0 && i < int(N) ? names[i] : "Unknown";
}
} // namespace

const char* GameStateName(GameState state) {
    return NameOf(kGameStateNames, int(state));
}
const char* UIStateName(UIState state) {
    return NameOf(kUIStateNames, int(state));
}
const char* RoundEventName(RoundEvent event) {
    return NameOf(kRoundEventNames, int(event));
}
const char* RoundPhaseName(RoundPhase phase) {
    return NameOf(kRoundPhaseNames, int(phase));
}

#pragma once
// What one finished round brought, taken when it ends: the score screen, the quests and the
// save read this, not the ledger, which the next round starts zeroing at once.

#include <cstdint>

struct RoundResults {
    int64_t score = 0;      // points
    int32_t bits = 0;       // Bits eaten
    int32_t multiplier = 1; // the multiplier reached

    bool operator==(const RoundResults&) const = default;
};

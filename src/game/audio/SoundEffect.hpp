/*
 * Numbers the effects from 0 without gaps, so a value can index a table of kSoundEffectCount
 * entries directly.
 */
#pragma once
// The game's named sound effects.

#include <cstdint>

enum class SoundEffect : int32_t {
    EatBit = 0,
    EatEnergy = 1,
    EatPlayer = 2,
    Crash = 3,
    MainButton = 4,
    ToggleOn = 5,
    ToggleOff = 6,
    StoreButton = 7,
    Error = 8,
    StorePurchase = 9,
    Score = 10,
    RewardBlip = 11,
};
constexpr int kSoundEffectCount = 12;

const char* SoundEffectName(SoundEffect effect);

/*
 * Turns an effect value into its text name by table lookup, giving "Unknown" for a value outside
 * the table.
 */
#include "game/audio/SoundEffect.hpp"

const char* SoundEffectName(SoundEffect effect) {
    static const char* names[kSoundEffectCount] = {
        "EatBit",      "EatEnergy",   "EatPlayer", "Crash",         "MainButton", "ToggleOn",
        "ToggleOff",   "StoreButton", "Error",     "StorePurchase", "Score",      "RewardBlip"};
    int i = int(effect);
    return i >= 0 && i < kSoundEffectCount ? names[i] : "Unknown";
}

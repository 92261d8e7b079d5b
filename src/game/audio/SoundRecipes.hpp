#pragma once
// The game's default sound recipes, one per sound effect, and the music track.

#include "engine/audio/SynthRecipe.hpp"
#include "game/audio/SoundEffect.hpp"

#include <vector>

struct SoundRecipe {
    const char* effect; // the SoundEffect name, e.g. "EatBit"
    SynthRecipe recipe;
};

// In SoundEffect order (the index is the effect's value).
std::vector<SoundRecipe> DefaultSoundRecipes();
MusicRecipe DefaultMusicRecipe();

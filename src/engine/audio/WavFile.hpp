#pragma once
// Writes a clip as a 16-bit mono WAV file, for listening to synthesized sounds outside the game.

#include "engine/Result.hpp"
#include "engine/audio/PcmClip.hpp"

#include <string>

Result<void> WriteWav(const std::string& path, const PcmClip& clip);

#pragma once
// Mastering for small phone speakers: a soft limiter that tames the peaks so a clip can be
// played loud, and level matching of effects (by peak) and music (by loudness).

#include <span>

namespace Mastering {
float DbToGain(float db);
float GainToDb(float gain);
// Drives the clip into a soft-knee limiter (drive in dB above its own peak), then scales it so
// its peak is targetPeak.
void LimitToPeak(std::span<float> samples, float driveDb, float targetPeak);
// Scales the clip to an RMS of targetRms, the peaks held under ceiling by the limiter.
void MatchLoudness(std::span<float> samples, float targetRms, float ceiling);
} // namespace Mastering

#pragma once
// Mastering for small phone speakers: a soft limiter that tames the peaks so a clip can be
// played loud, and level matching of effects (by peak) and music (by loudness).

#include <cstddef>
#include <span>

namespace Mastering {
float DbToGain(float db);
float GainToDb(float gain);
// Drives the clip into a soft-knee limiter (drive in dB above its own peak), then scales it so
// its peak is targetPeak.
void LimitToPeak(std::span<float> samples, float driveDb, float targetPeak);
// Scales the clip to an RMS of targetRms, the peaks held under ceiling by the limiter.
void MatchLoudness(std::span<float> samples, float targetRms, float ceiling);

// MatchLoudness a part at a time, for a thread that draws frames between the parts. The
// samples must stay where they are until it is done.
class LoudnessMatch {
  public:
    LoudnessMatch(std::span<float> samples, float targetRms, float ceiling);
    // Goes over about `count` more samples; true once the clip is matched.
    bool Step(size_t count);

  private:
    std::span<float> samples_;
    float targetRms_, ceiling_;
    int round_ = 0;
    bool measuring_ = true;
    size_t at_ = 0;
    double sum_ = 0;
    float gain_ = 1;
};
} // namespace Mastering

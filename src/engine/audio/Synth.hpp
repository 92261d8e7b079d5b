#pragma once
// Turns sound recipes into PCM clips: oscillators, sweeps, arpeggios, envelopes, filters.

#include "engine/Random.hpp"
#include "engine/Result.hpp"
#include "engine/audio/PcmClip.hpp"
#include "engine/audio/SynthRecipe.hpp"

namespace Synth {
constexpr int kSampleRate = 44100;  // Hz
constexpr float kMinFade = 0.002f;  // seconds; shortest attack and release, no clicks
constexpr float kPeakLimit = 0.98f; // louder mixes are scaled down to this
constexpr float kMaxEffectSeconds = 10.0f;
constexpr float kMaxMusicSeconds = 60.0f;
constexpr size_t kMaxLayers = 4;

// A clear message naming the first value out of its range.
Result<void> Check(const SynthRecipe& recipe);
Result<void> Check(const MusicRecipe& recipe);

Result<PcmClip> Synthesize(const SynthRecipe& recipe, int sampleRate = kSampleRate);
// The clip is exactly one loop long and marked as looping.
Result<PcmClip> Synthesize(const MusicRecipe& recipe, int sampleRate = kSampleRate);

// A music clip made a few notes at a time, so a thread that also draws frames can make it
// between them; the clip is the same as Synthesize's.
class MusicRender {
  public:
    static Result<MusicRender> Start(MusicRecipe recipe, int sampleRate = kSampleRate);
    // Renders notes until about `samples` samples were rendered; true once the clip is done.
    bool Step(size_t samples);
    PcmClip Take();

  private:
    MusicRender() = default;
    MusicRecipe recipe_;
    PcmClip clip_;
    Pcg32 rng_;
    double stepSamples_ = 0;
    size_t track_ = 0, note_ = 0; // the next note to render
    bool limited_ = false;
    std::vector<float> scratch_; // one note
};

// Frequency of a MIDI key in equal temperament, A4 (69) = 440 Hz.
float KeyFrequency(float key);
} // namespace Synth

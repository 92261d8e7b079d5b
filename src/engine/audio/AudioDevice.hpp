#pragma once
// The sound device the game plays through: mono clips and the sources that play them.

#include "engine/Result.hpp"
#include "engine/audio/PcmClip.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

// Handles are small indices owned by the device that made them.
struct AudioClipHandle {
    int32_t id = -1;
    constexpr bool valid() const { return id >= 0; }
    constexpr bool operator==(const AudioClipHandle&) const = default;
};

struct AudioSourceHandle {
    int32_t id = -1;
    constexpr bool valid() const { return id >= 0; }
    constexpr bool operator==(const AudioSourceHandle&) const = default;
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Clips are mono PCM; float samples are in [-1, 1]. An empty clip or a sample rate
    // outside PcmClip's sample-rate range is an error.
    virtual Result<AudioClipHandle> CreateClip(std::span<const int16_t> samples,
                                               int sampleRate) = 0;
    virtual Result<AudioClipHandle> CreateClip(std::span<const float> samples, int sampleRate) = 0;
    virtual Result<AudioSourceHandle> CreateSource() = 0;
    // Gives a source or a clip back (its owner goes away); the handle is unknown afterwards
    // and its slot may be handed out again. A source is stopped first; a clip is taken off
    // every source that holds it.
    virtual void ReleaseSource(AudioSourceHandle source) = 0;
    virtual void ReleaseClip(AudioClipHandle clip) = 0;

    // A source is not positioned: it plays straight to the output. Changing the clip stops it.
    // An unknown handle is logged and ignored.
    virtual void SetClip(AudioSourceHandle source, AudioClipHandle clip) = 0;
    // Linear gain, clamped to [0, kMaxGain].
    virtual void SetGain(AudioSourceHandle source, float gain) = 0;
    // Playback speed (1 = as recorded), clamped to [kMinPitch, kMaxPitch].
    virtual void SetPitch(AudioSourceHandle source, float pitch) = 0;
    virtual void SetLooping(AudioSourceHandle source, bool looping) = 0;
    // Plays from the start; a source still playing is cut off and restarted.
    virtual void Play(AudioSourceHandle source) = 0;
    virtual void Stop(AudioSourceHandle source) = 0;
    virtual bool IsPlaying(AudioSourceHandle source) const = 0;

    // Lets devices without a clock of their own move playback on by one frame's time
    // (the null device); devices that play in real time ignore it.
    virtual void Advance(float seconds) {}

    static constexpr float kMaxGain = 4.0f;
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 16.0f;

    // The clamps every device applies, so that all of them agree on what was set.
    static float ClampGain(float gain);
    static float ClampPitch(float pitch);
    // The checks every device makes before it takes a clip.
    static Result<void> CheckClip(size_t frameCount, int sampleRate);
};

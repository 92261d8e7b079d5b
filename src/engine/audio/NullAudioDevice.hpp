#pragma once
// A silent audio device that keeps every source's state, so the game runs the same without sound.

#include "engine/audio/AudioDevice.hpp"

#include <vector>

class NullAudioDevice final : public AudioDevice {
  public:
    struct ClipState {
        int64_t frameCount = 0;
        int sampleRate = 0;
        double Seconds() const { return double(frameCount) / sampleRate; }
        bool live = true;
    };
    struct SourceState {
        AudioClipHandle clip;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool looping = false;
        bool playing = false;
        int playCount = 0;   // times Play was asked
        double cursor = 0.0; // seconds into the clip
        bool live = true;
    };

    Result<AudioClipHandle> CreateClip(std::span<const int16_t> samples, int sampleRate) override;
    Result<AudioClipHandle> CreateClip(std::span<const float> samples, int sampleRate) override;
    Result<AudioSourceHandle> CreateSource() override;
    void ReleaseSource(AudioSourceHandle source) override;
    void ReleaseClip(AudioClipHandle clip) override;
    void SetClip(AudioSourceHandle source, AudioClipHandle clip) override;
    void SetGain(AudioSourceHandle source, float gain) override;
    void SetPitch(AudioSourceHandle source, float pitch) override;
    void SetLooping(AudioSourceHandle source, bool looping) override;
    void Play(AudioSourceHandle source) override;
    void Stop(AudioSourceHandle source) override;
    bool IsPlaying(AudioSourceHandle source) const override;
    // Moves every playing source on by seconds × pitch; a clip that runs out stops
    // unless it loops.
    void Advance(float seconds) override;

    // Null for an unknown handle.
    const SourceState* Source(AudioSourceHandle source) const;
    const ClipState* Clip(AudioClipHandle clip) const;
    int SourceCount() const; // live ones
    int ClipCount() const;

  private:
    Result<AudioClipHandle> AddClip(size_t frameCount, int sampleRate);
    SourceState* Find(AudioSourceHandle source, const char* operation);

    std::vector<ClipState> clips_;
    std::vector<SourceState> sources_;
};

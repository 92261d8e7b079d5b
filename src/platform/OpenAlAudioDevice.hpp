#pragma once
// OpenAL Soft sound device: the system's output, or a loopback device that mixes into memory.

#include "engine/audio/AudioDevice.hpp"

#ifndef __EMSCRIPTEN__
#include <future>
#endif
#include <memory>
#include <string>
#include <vector>

class OpenAlAudioDevice final : public AudioDevice {
  public:
    // The named output, or the system's default one for nullptr; an error when there is none.
    static Result<std::unique_ptr<OpenAlAudioDevice>> Open(const char* deviceName = nullptr);
    // A device without output that mixes only when asked to (headless runs, tests).
    // Needs no sound card.
    static Result<std::unique_ptr<OpenAlAudioDevice>> OpenLoopback(int sampleRate = 44100);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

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

    // Loopback: mixes one frame's worth of samples (the fraction is carried to the next
    // frame) and keeps them in LastMix(). A real output plays on its own and ignores it.
    void Advance(float seconds) override;
    // Loopback: mixes the next frameCount samples and returns them, mono, in [-1, 1] for a
    // mix that does not clip. Empty on a real output.
    std::vector<float> RenderLoopback(int frameCount);
    const std::vector<float>& LastMix() const;
    bool IsLoopback() const;
    int OutputRate() const; // Hz

  private:
    struct Impl;
    explicit OpenAlAudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// What a run plays through: the system's output (or a loopback device for headless runs).
// When that cannot be opened, one warning is logged and a silent null device is returned.
std::unique_ptr<AudioDevice> OpenAudioOrSilent(bool loopback, const char* deviceName = nullptr);

// OpenAudioOrSilent on a worker, so the device (milliseconds to open) is ready by the time the
// window is: Take gives it on the calling thread, where the warning of a silent run is logged.
// The browser build, without threads, opens it in Take.
class AudioOpening {
  public:
    // deviceName: "" for the system's default output. Destroyed untaken, it waits for the
    // worker and closes the device.
    explicit AudioOpening(bool loopback, std::string deviceName = {});
    std::unique_ptr<AudioDevice> Take(); // once

    struct Opened {
        std::unique_ptr<AudioDevice> device; // null: error says why
        std::string error;
    };

  private:
#ifdef __EMSCRIPTEN__
    bool loopback_; // opened in Take
    std::string deviceName_;
#else
    std::future<Opened> opening_;
#endif
};

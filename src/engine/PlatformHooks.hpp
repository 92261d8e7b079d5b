#pragma once
// What the engine asks of the platform it runs on: the sound device, opening a web page,
// vibrating, and whether slow set-up work may go to other threads. The runner gives the engine
// its hooks (Engine::SetPlatform); without any the game is silent, opens and vibrates nothing,
// and does all its work on the frame thread, so headless runs and tests repeat exactly.

#include <string>

class AudioDevice;

class PlatformHooks {
  public:
    virtual ~PlatformHooks() = default;
    // Owned by the platform; none: the game makes a silent one.
    virtual AudioDevice* audioDevice() { return nullptr; }
    // An http(s) address, already checked and traced by the engine.
    virtual void OpenUrl(const std::string& url) { (void)url; }
    // The phone's motor or a game controller's rumble: strength 0..1, seconds > 0, already
    // checked and traced. A device without a motor ignores it.
    virtual void Vibrate(float strength, float seconds) { (void)strength, (void)seconds; }
    // Slow set-up work on other threads, or in slices between frames where there are none: a
    // window says yes; headless runs and tests stay the same every time.
    virtual bool backgroundWork() const { return false; }
};

// Hooks with only a sound device: headless runs, tools and tests that listen to what was played.
class AudioOnlyHooks final : public PlatformHooks {
  public:
    explicit AudioOnlyHooks(AudioDevice* device) : device_(device) {}
    AudioDevice* audioDevice() override { return device_; }

  private:
    AudioDevice* device_;
};

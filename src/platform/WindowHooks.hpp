#pragma once
// The engine's platform hooks while a window runs, over the program's own: the sound device
// stays the program's; web pages open with the system, vibration goes to the game controllers
// (the phone's motor in the browser), and slow set-up work may go on other threads (in slices
// between frames in the browser).
// Made for the life of the window's loop; the engine gets the program's hooks back after it.

#include "engine/PlatformHooks.hpp"

class Engine;
class SdlControllers;

class WindowHooks final : public PlatformHooks {
  public:
    WindowHooks(Engine& engine, SdlControllers& pads, bool backgroundWork);
    ~WindowHooks() override;
    WindowHooks(const WindowHooks&) = delete;
    WindowHooks& operator=(const WindowHooks&) = delete;

    AudioDevice* audioDevice() override;
    void OpenUrl(const std::string& url) override;
    void Vibrate(float strength, float seconds) override;
    bool backgroundWork() const override { return backgroundWork_; }

  private:
    Engine& engine_;
    PlatformHooks* program_; // what the engine had before: its sound device
    SdlControllers& pads_;
    bool backgroundWork_;
};

#pragma once
// SdlControllers: the desktop's game controllers, opened and closed as they are plugged in and
// out, read as keys (ControllerKeys); and the vibration of the platform: the controller's
// rumble on the desktop, navigator.vibrate in the browser.

#include "platform/ControllerKeys.hpp"

#include <map>

union SDL_Event;
struct _SDL_GameController;

class SdlControllers {
  public:
    explicit SdlControllers(Input& input);
    ~SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // Starts SDL's controller support (a few milliseconds: its device scan and mapping table),
    // so the window's first frame need not wait for it. Before, there are no controllers.
    void Start();
    // Takes the controller events (hot-plug, buttons, axes); false for any other event.
    bool Handle(const SDL_Event& e);
    // Focus lost: whatever the controllers hold lets go, like the keyboard's keys.
    void ReleaseAll() { keys_.ReleaseAll(); }
    // strength 0..1, seconds > 0; a controller without rumble ignores it.
    void Vibrate(float strength, float seconds);

  private:
    void Open(int deviceIndex);
    void Close(int instanceId);
    ControllerKeys keys_;
    std::map<int, _SDL_GameController*> open_; // by joystick instance id
    int lastUsed_ = -1;                        // the one that rumbles
    bool started_ = false;
    bool ready_ = false;
};

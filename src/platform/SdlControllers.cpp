/*
 * Turns SDL's controller events into calls on ControllerKeys, which was given the Input. Start
 * brings up the subsystem, after which pads are opened and closed as their events reach Handle.
 * Open pads are kept by instance id, and the one used last is the one that vibrates.
 */
#include "platform/SdlControllers.hpp"

#include "engine/Log.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// Phones vibrate through the page; browsers without it (desktop, iOS) have nothing to do.
EM_JS(void, bitcave_vibrate, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});
#endif

namespace {
// Buttons without a role of their own share B::Other, so they still count as a press.
ControllerKeys::Button FromSdl(uint8_t button) {
    using B = ControllerKeys::Button;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return B::A;
    case SDL_CONTROLLER_BUTTON_B:
        return B::B;
    case SDL_CONTROLLER_BUTTON_START:
        return B::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return B::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return B::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return B::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return B::DpadRight;
    default:
        return B::Other;
    }
}
} // namespace

SdlControllers::SdlControllers(Input& input) : keys_(input) {}

void SdlControllers::Start() {
    if (started_) return;
    // Set before the attempt, so a failed start is not tried again.
    started_ = true;
    // Controllers already plugged in arrive as "added" events on the next poll.
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) Log::Info(std::string("no game controllers: ") + SDL_GetError());
}

SdlControllers::~SdlControllers() {
    // Pads are closed while the subsystem is still up, and it is shut down only if it came up
    // here.
    for (auto& [id, pad] : open_)
        SDL_GameControllerClose(pad);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("cannot open game controller: ") + SDL_GetError());
        return;
    }
    // The device index is valid only for opening and shifts as pads come and go; later events
    // carry the instance id, so that is the key.
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (open_.count(id)) {
        SDL_GameControllerClose(pad); // opened twice; SDL counts references
        return;
    }
    open_[id] = pad;
    lastUsed_ = id;
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void SdlControllers::Close(int instanceId) {
    auto it = open_.find(instanceId);
    if (it == open_.end()) return;
    SDL_GameControllerClose(it->second);
    open_.erase(it);
    // A controller pulled out while steering must not leave the creature turning.
    keys_.ReleaseAll();
    // Falls back to any pad still open, or to -1, which matches none in Vibrate.
    if (lastUsed_ == instanceId) lastUsed_ = open_.empty() ? -1 : open_.begin()->first;
    Log::Info("game controller disconnected");
}

// True means the event was a controller's and has been dealt with, even when it had no effect, as
// with the other axes.
bool SdlControllers::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added pad, which is a device index; for a removed one it is the instance id.
        Open(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        lastUsed_ = e.cbutton.which;
        keys_.ButtonEvent(FromSdl(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            lastUsed_ = e.caxis.which;
            // The axis runs from -32768 to 32767, so full left would come out just below -1
            // without the limit.
            keys_.StickX(std::max(-1.0f, float(e.caxis.value) / 32767.0f));
        }
        return true;
    default:
        return false;
    }
}

void SdlControllers::Vibrate(float strength, float seconds) {
    // Kept between 1 ms and 2 s: 0.0002 s rounds to 0 and becomes 1, and 5 s becomes 2000.
    int ms = std::clamp(int(std::lround(seconds * 1000)), 1, 2000);
#ifdef __EMSCRIPTEN__
    (void)strength;
    bitcave_vibrate(ms);
#else
    auto it = open_.find(lastUsed_);
    if (it == open_.end()) return;
    // SDL takes 16-bit motor levels, so a strength of 0.5 gives 32767 and anything above 1 gives
    // 65535.
    auto level = uint16_t(std::clamp(strength, 0.0f, 1.0f) * 0xffff);
    // Low and high motors together; a controller without rumble says no, which is fine.
    SDL_GameControllerRumble(it->second, level, level, uint32_t(ms));
#endif
}

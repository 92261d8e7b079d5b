/*
 * Takes the engine's platform slot for its lifetime, passing sound requests to the hooks it
 * displaced and handling links and vibration itself.
 */
#include "platform/WindowHooks.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "platform/SdlControllers.hpp"

#include <SDL.h>

WindowHooks::WindowHooks(Engine& engine, SdlControllers& pads, bool backgroundWork)
    : engine_(engine), program_(engine.platform()), pads_(pads), backgroundWork_(backgroundWork) {
    // Must follow the reading of program_ above, or that would point at this object.
    engine_.SetPlatform(this);
}

WindowHooks::~WindowHooks() {
    engine_.SetPlatform(program_);
}

AudioDevice* WindowHooks::audioDevice() {
    return program_ ? program_->audioDevice() : nullptr;
}

void WindowHooks::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("cannot open " + url + ": " + SDL_GetError());
}

void WindowHooks::Vibrate(float strength, float seconds) {
    pads_.Vibrate(strength, seconds);
}

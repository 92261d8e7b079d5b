/*
 * Starts SDL video just long enough to learn which driver it picks, then rejects one that shows
 * nothing unless the environment named it.
 */
#include "platform/DisplayCheck.hpp"

#include <SDL.h>

#include <string>
#include <strings.h>

Result<void> CheckDisplay() {
#ifdef __EMSCRIPTEN__
    return {}; // the page is the display
#else
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return MakeError(std::string("no display to open a window on (") + SDL_GetError() +
                         "); use --headless to run without one");
    const char* driver = SDL_GetCurrentVideoDriver();
    // Copied before the subsystem shuts down, so the name does not depend on SDL's pointer
    // afterwards.
    const std::string name = driver ? driver : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = name.empty() || name == "offscreen" || name == "dummy";
    // Case is ignored, so "Dummy" in the variable still matches "dummy".
    if (invisible && !(asked && !name.empty() && ::strcasecmp(asked, name.c_str()) == 0))
        return MakeError("no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                         "use --headless to run without one");
    return {};
#endif
}

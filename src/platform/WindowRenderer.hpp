#pragma once
// Which of SDL's renderers draws the window. Where the machine has no graphics device, GL would
// be Mesa's software rasteriser: about 55 ms to start before the first frame, and some 2.5x the
// processor time per frame of SDL's own software renderer drawing straight into the window. So
// there the window is drawn in software; everywhere else by the accelerated renderer.

#include <string>

enum class WindowRenderer { Accelerated, Software };

// driverHint: SDL_RENDER_DRIVER as the user set it (a choice of theirs is left to SDL);
// deviceFolder: where the system lists its graphics devices.
WindowRenderer ChooseWindowRenderer(const char* driverHint,
                                    const std::string& deviceFolder = "/dev/dri");

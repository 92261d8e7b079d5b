#pragma once
// Whether a window can be seen: with no window system SDL falls back to a driver that draws
// nowhere, and the game would run invisibly for ever.

#include "engine/Result.hpp"

// Fails with a message for the player when there is no display to open a window on (a driver
// chosen on purpose through SDL_VIDEODRIVER is respected).
Result<void> CheckDisplay();

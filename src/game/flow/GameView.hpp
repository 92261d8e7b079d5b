#pragma once
// How the game is drawn: its drawing layers, back to front.

#include <string>
#include <vector>

// World layers first, then the interface's.
const std::vector<std::string>& GameDrawingLayers();

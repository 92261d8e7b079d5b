#pragma once
// --cave-dump: generates one cave with the scene's MapGenerator values and prints it as JSON.

#include "engine/Math.hpp"

#include <iosfwd>
#include <optional>
#include <string>

struct CaveDumpOptions {
    std::string sceneFile;           // empty: the built-in MapGenerator values
    std::optional<std::string> seed; // set: this seed, with useRandomSeed off
    Vec2i screen{1080, 1920};        // pixels
    float orthographicSize = 5;      // world units, the main camera's
};

// Parses "WxH" (positive whole numbers) into pixels.
bool ParseScreenSize(const std::string& text, Vec2i& out);

// Prints one JSON object to out; problems go to err. Returns the process exit code.
int RunCaveDump(const CaveDumpOptions& options, std::ostream& out, std::ostream& err);

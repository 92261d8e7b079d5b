#pragma once
// --cave-dump: generates one cave with the scene's MapGenerator values and prints it as JSON.
// The scene's [MapGenerator], [MeshGenerator] and [CameraMaster] tables are read.

#include "engine/Math.hpp"

#include <iosfwd>
#include <optional>
#include <string>

struct CaveDumpOptions {
    // Empty: the game's own scene file when there is one, else the built-in values.
    std::string sceneFile;
    std::optional<std::string> seed; // set: this seed, with useRandomSeed off
    Vec2i screen{1080, 1920};        // pixels
};

// Parses "WxH" (positive whole numbers) into pixels.
bool ParseScreenSize(const std::string& text, Vec2i& out);

// Prints one JSON object to out; problems go to err. Returns the process exit code.
int RunCaveDump(const CaveDumpOptions& options, std::ostream& out, std::ostream& err);

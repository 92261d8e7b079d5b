#pragma once
// The command line of the bitcave program.

#include "engine/Input.hpp"
#include "engine/Math.hpp"
#include "engine/Result.hpp"
#include "platform/ToolFlags.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool help = false;
    bool headless = false;
    int64_t frames = -1; // -1: until the window closes
    std::optional<uint64_t> seed;
    std::string dataDir;   // empty: the platform's preference folder
    std::string sceneFile; // empty: scene/game.toml
    std::string scriptFile;
    int screenshotEvery = 0;
    std::string screenshotDir = ".";
    bool screenshotDirGiven = false;
    std::string traceFile;
    Vec2i screen{540, 960}; // window or headless surface, pixels
    bool screenGiven = false;
    // A phone's shape on the desktop: field pixels per CSS pixel, and how far the notch and the
    // home indicator reach in (CSS pixels, as a page measures them).
    float pixelRatio = 1;
    SafeInsets safeArea;
    std::string picturesDir; // --screen-pictures: one picture of every described screen, then exit

    // Tools that print and exit instead of playing.
    bool saveDump = false;
    std::string saveDumpFile; // empty: the record in the save folder
    bool caveDump = false;
    bool sceneKeys = false; // print the scene file's key reference
    std::string caveSeed;
    bool caveSeedGiven = false;
    std::string looksSheet;

    ToolFlags tools; // balance report, scene watcher, replays
};

// Errors carry the message to print before the usage text (exit code 2).
Result<Options> ParseCommandLine(const std::vector<std::string>& args);
// The files and folders a run will write or read, checked before it starts (exit code 2):
// the script is a file, the trace is not a folder, the screenshot folder can be written and
// takes every shot name of the script.
Result<void> CheckRunPaths(const Options& options, const std::vector<std::string>& shotNames);
const char* UsageText();
// The options' pixel ratio and safe area (scaled to field pixels), as a phone's page gives them.
void ApplyPhoneShape(Input& input, const Options& options);

#pragma once
// Runs the engine: a desktop window with SDL2, or headless with a fixed step.

#include "platform/CommandLine.hpp"

#include <functional>
#include <memory>

class Engine;
class RenderDevice;
class Script;
struct OpenedWindow; // a window and its renderer, opened ahead and hidden

struct AppHooks {
    // Draws the current frame into the device (world, then interface).
    std::function<void(Engine&, RenderDevice&)> draw;
    // Once the device exists, before the first frame (fonts, textures).
    std::function<void(RenderDevice&)> deviceReady;
    // Once per frame after the logic, for headless sound mixing.
    std::function<void(Engine&)> afterFrame;
    // Once per frame after the input, before the logic: gets the frame's step, returns the step
    // to run (replays record and feed frames here).
    std::function<double(Engine&, double)> beforeTick;
    // Once per windowed frame, once it is presented (where a software device does its drawing).
    std::function<void()> presented;
    // A replay plays: the window's keys, pointer and touches are not fed to the game.
    bool ignoreInput = false;
    // Opened by OpenWindowHidden and shown at the first frame; null: RunWindowed opens one.
    std::shared_ptr<OpenedWindow> window;
};

// Opens the window and its renderer hidden, so that their creation (most of the start-up under
// a software GL) can run while a worker reads the scene data, and nothing shows if that fails.
// Null when they cannot be had: RunWindowed then tries again and says why.
std::shared_ptr<OpenedWindow> OpenWindowHidden(const Options& options);

// Both return the process exit code.
int RunWindowed(Engine& engine, const Options& options, const AppHooks& hooks);
int RunHeadless(Engine& engine, const Options& options, Script* script, const AppHooks& hooks);

// The platform's per-user save folder ("" when SDL cannot tell).
std::string PreferencePath();
constexpr int kMouseFinger = -1; // the mouse acts as this finger

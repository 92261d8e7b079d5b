#pragma once
// Engine: the clocks, the input state, the scene list and the current scene. Tick() is one
// whole frame; the desktop loop, the browser's animation frame and the tests all call it.

#include "engine/Event.hpp"
#include "engine/Input.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AudioDevice;
class PlatformHooks;

// An http:// or https:// address without spaces or control characters.
bool IsWebAddress(std::string_view text);

// Completion of a scene load started with LoadSceneAsync.
struct SceneLoad {
    bool isDone = false;
};

class Engine {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Scenes in build order: the first registered has build index 0.
    void RegisterScene(std::string name, SceneBuilder builder);
    int SceneIndex(const std::string& name) const; // -1 when unknown
    // Replaces the current scene at the start of the next frame.
    void LoadScene(int buildIndex);
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    // Builds the scene now (tests, and the first scene of the application).
    Scene& LoadSceneNow(int buildIndex);

    Scene* scene() const { return scene_.get(); }
    Scene& persistent() const { return *persistent_; }

    const Time& time() const { return time_; }
    Time& mutableTime() { return time_; } // tests set the clocks
    void SetTimeScale(float scale);
    float timeScale() const { return time_.timeScale; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }

    // One frame: pending scene load, clocks, persistent scene, current scene (the runner draws).
    void Tick(double realDeltaSeconds);

    // The platform's hooks, for as long as they live (the runner sets them); null: none.
    void SetPlatform(PlatformHooks* hooks) { platform_ = hooks; }
    PlatformHooks* platform() const { return platform_; }
    AudioDevice* audioDevice() const; // none: the game makes a silent one
    // Slow set-up work (sound synthesis) may run on other threads, or between frames where there
    // are none, and finish later: a window says so; headless runs and tests stay the same.
    bool backgroundWork() const;

    int targetFrameRate = -1; // -1: the platform's default (vsync)
    bool quitRequested = false;
    // The window lost focus or the app went to the background. The platform raises it;
    // scenes hear it as Scene::focusLost.
    Event focusLost;
    // Opens a web address with the platform (headless runs only trace it). Only http(s)
    // addresses are handed on; anything else is refused with a warning.
    void OpenUrl(const std::string& url);
    // Vibrates the phone or the game controller where the platform can (headless runs only
    // trace it). strength 0..1, seconds.
    void Vibrate(float strength, float seconds);
    // Saves this frame, once drawn, as a PNG at path.
    void RequestScreenshot(std::string path) { screenshotRequests_.push_back(std::move(path)); }
    std::vector<std::string> TakeScreenshotRequests() { return std::exchange(screenshotRequests_, {}); }
    bool screenshotRequested() const { return !screenshotRequests_.empty(); }

    // Where the platform owns the frames (the browser), a pending scene load is made ahead of the
    // frame that starts the scene, in two steps of their own: the scene is built, then its
    // objects wake. True when it took a step (the caller then leaves the frame's tick out); Tick
    // finds the scene loaded.
    bool StepPendingLoad();

  private:
    Scene& NewScene(int buildIndex); // in place of the current one, not built yet
    void ApplyPendingLoad();
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> scene_;
    int pendingIndex_ = -1;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::optional<Scene::BuildScope> building_; // StepPendingLoad's first step is done
    std::shared_ptr<SceneLoad> buildingLoad_;   // and completes this once the objects woke
    Time time_;
    Input input_;
    std::vector<std::string> screenshotRequests_;
    PlatformHooks* platform_ = nullptr;
};

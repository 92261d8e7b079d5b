/*
 * Runs the game frame by frame: it advances the clocks, swaps scenes and steps the persistent
 * scene, then the current one. LoadScene and LoadSceneAsync only note an index; the swap is made
 * by ApplyPendingLoad inside Tick, or by StepPendingLoad over two calls ahead of it. Both go
 * through NewScene, which ends the old scene before the next is constructed. Platform requests
 * pass through platform_, which may be null.
 */
#include "engine/Engine.hpp"

#include "engine/Log.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Trace.hpp"

#include <algorithm>

Engine::Engine() : persistent_(std::make_unique<Scene>(*this, "Persistent", -1)) {
    // Scenes hear it through their own event, whose handlers go with the scene.
    focusLost += [this] {
        persistent_->focusLost.Raise();
        if (scene_) scene_->focusLost.Raise();
    };
}

Engine::~Engine() {
    building_.reset(); // its scope ends before its scene does
    // time_ and input_ are declared after the scenes and would be destroyed before them; resetting
    // the scenes here keeps both alive while the scenes end.
    scene_.reset();
    persistent_.reset();
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
}

int Engine::SceneIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return int(i);
    return -1;
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(scenes_.size())) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Only noted, so the caller's scene lives on through this frame. A later request before the
    // swap overwrites this one.
    pendingIndex_ = buildIndex;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    int index = SceneIndex(name);
    if (index < 0) {
        Log::Error("no scene named " + name);
        return load; // never completes, as a missing scene never loads
    }
    pendingIndex_ = index;
    pendingLoad_ = load;
    return load;
}

Scene& Engine::NewScene(int buildIndex) {
    // The scope refers to the scene, so it must close first. From the next line until the new
    // scene is assigned, scene() returns null.
    building_.reset();
    scene_.reset(); // the old scene ends first: its routines stop, its objects go
    time_.sceneTime = 0;
    scene_ = std::make_unique<Scene>(*this, scenes_.at(size_t(buildIndex)).name, buildIndex);
    return *scene_;
}

Scene& Engine::LoadSceneNow(int buildIndex) {
    Scene& scene = NewScene(buildIndex);
    {
        Scene::BuildScope scope(scene);
        scenes_[size_t(buildIndex)].builder(scene);
    }
    return scene;
}

void Engine::ApplyPendingLoad() {
    if (pendingIndex_ < 0) return;
    // Index and handle are taken out before the builder runs, so a load requested while building
    // stays pending for the next frame.
    int index = std::exchange(pendingIndex_, -1);
    auto load = std::move(pendingLoad_);
    LoadSceneNow(index);
    if (load) load->isDone = true;
}

// After one LoadScene, the first call builds and returns true, the second wakes the objects and
// returns true, the third returns false.
bool Engine::StepPendingLoad() {
    if (building_) {
        building_.reset(); // the objects wake
        if (auto load = std::move(buildingLoad_)) load->isDone = true;
        return true;
    }
    if (pendingIndex_ < 0) return false;
    const int index = std::exchange(pendingIndex_, -1);
    auto load = std::move(pendingLoad_);
    Scene& scene = NewScene(index);
    building_.emplace(scene);
    buildingLoad_ = std::move(load);
    scenes_[size_t(index)].builder(scene);
    return true;
}

bool IsWebAddress(std::string_view text) {
    bool web = text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would count
    // as control characters.
    return web && std::none_of(text.begin(), text.end(),
                               [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

void Engine::OpenUrl(const std::string& url) {
    // Only web pages: the platform hands the text to the desktop, which would open files or
    // programs for other schemes.
    if (!IsWebAddress(url)) {
        Log::Warning("not a web address, not opened: " + url);
        return;
    }
    Trace::Write({{"openUrl", url}});
    if (platform_) platform_->OpenUrl(url);
}

void Engine::Vibrate(float strength, float seconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    // Written as a negation so that a NaN duration is dropped too.
    if (!(seconds > 0) || strength <= 0) return;
    Trace::Write({{"vibrate", strength}, {"seconds", seconds}});
    if (platform_) platform_->Vibrate(strength, seconds);
}

AudioDevice* Engine::audioDevice() const {
    return platform_ ? platform_->audioDevice() : nullptr;
}

bool Engine::backgroundWork() const {
    return platform_ && platform_->backgroundWork();
}

void Engine::SetTimeScale(float scale) {
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    Trace::Write({{"timeScale", scale}});
}

void Engine::Tick(double realDeltaSeconds) {
    ++time_.frameCount;
    Trace::SetFrame(time_.frameCount);
    float real = float(std::max(0.0, realDeltaSeconds));
    time_.unscaledDeltaTime = real;
    // With maxDeltaTime 0.1 and timeScale 0.5, a 0.4 s hitch gives deltaTime 0.05, while
    // unscaledDeltaTime stays 0.4.
    time_.deltaTime = std::min(real, time_.maxDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realTime += real;
    time_.sceneTime += time_.deltaTime;

    // After the clocks, so a scene loaded here takes its first step with sceneTime 0.
    ApplyPendingLoad();
    persistent_->Step(time_);
    if (scene_) scene_->Step(time_);
}

#include "game/flow/SplashMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

void SplashMaster::Awake() {
    panelHue = Random::Range(0.0f, 360.0f);
    panelColor = HsvToRgb(panelHue / 360.0f, 1, 1).WithAlpha(0.25f);
    Log::SetEnabled(false);
    engine().targetFrameRate = 60;
    scene().DontDestroyOnLoad(node());
    node().StartRoutine(LoadGame());
}

Routine SplashMaster::LoadGame() {
    co_await WaitSeconds{loadDelay};
    std::shared_ptr<SceneLoad> load = engine().LoadSceneAsync("Game");
    SceneLoad* pending = load.get();
    co_await WaitUntil{[pending] { return pending->isDone; }};
}

void BuildSplashScene(Scene& scene) { scene.CreateNode("Splash").AddComponent<SplashMaster>(); }

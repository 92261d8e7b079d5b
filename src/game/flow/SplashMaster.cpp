#include "game/flow/SplashMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiActions.hpp"
#include "engine/ui/UiDescription.hpp"

void SplashMaster::Awake() {
    panelHue = Random::Presentation::Range(0.0f, 360.0f);
    panelColor = HsvToRgb(panelHue / 360.0f, 1, 1).WithAlpha(0.25f);
    if (panelImage) panelImage->color = panelColor;
    Log::SetEnabled(false);
    engine().targetFrameRate = 60;
    engine().SetTimeScale(1); // a reload from a paused round starts at normal speed
    scene().DontDestroyOnLoad(node());
    node().StartRoutine(LoadGame());
}

Routine SplashMaster::LoadGame() {
#ifdef __EMSCRIPTEN__
    co_await NextFrame{}; // the page's own loading screen has shown the brand already
#else
    co_await WaitSeconds{loadDelay};
#endif
    std::shared_ptr<SceneLoad> load = engine().LoadSceneAsync("Game");
    SceneLoad* pending = load.get();
    co_await WaitUntil{[pending] { return pending->isDone; }};
    panelImage = nullptr; // it went with the boot scene
    scene().Destroy(node()); // its work is done: a reload brings a new one
}

void BuildSplashScene(Scene& scene, SceneData* description) {
    // The canvas is an object of the boot scene, apart from the controller that survives it.
    Node& canvasNode = scene.CreateNode("SplashCanvas");
    Image* panel = nullptr;
    if (description) {
        UiActions none;
        auto canvas = BuildCanvas(*description, "Splash", canvasNode, none);
        if (canvas)
            panel = (*canvas)->Get<Image>("panelImage");
        else
            Log::Error(canvas.error());
    }
    if (!panel) {
        if (!canvasNode.GetComponent<Canvas>()) {
            canvasNode.AddComponent<RectTransform>();
            canvasNode.AddComponent<Canvas>();
        }
        Node& n = canvasNode.CreateChild("panelImage");
        n.AddComponent<RectTransform>();
        panel = &n.AddComponent<Image>();
    }
    auto& splash = scene.CreateNode("Splash").AddComponent<SplashMaster>();
    splash.panelImage = panel;
}

SplashMaster* FindSplash(const Engine& engine) {
    if (const Scene* current = engine.scene())
        if (auto* s = current->FindIncludingInactive<SplashMaster>()) return s;
    return engine.persistent().FindIncludingInactive<SplashMaster>();
}

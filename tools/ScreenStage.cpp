/*
 * Runs the whole game without a window, stepping it by hand to a named point and then dressing the
 * screen as a pose asks. The constructor seeds the random numbers, builds the scene and keeps its
 * controllers; BringUp then plays through real rounds with ToStage, applies the pose's changes and
 * lets the frames settle before Render. Stages are passed in order on one engine, so an instance
 * is meant for a single BringUp.
 */
#include "tools/ScreenStage.hpp"

#include "engine/Engine.hpp"
#include "engine/Random.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScreenPose.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiActions.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Every tick is the same length whatever the machine's speed, so frame counts are game seconds at
// normal time scale: 90 frames are 1.5 s, 150 are 2.5 s.
constexpr double kStep = 1.0 / 60.0;
constexpr int kSettleFrames = 90; // animations in, numbers counted, a quest bar filled
constexpr int kTallyFrames = 150; // the score screen's count and both quest bars, done
constexpr int kAdFrames = 200;    // the stand-in video until its skip control shows
} // namespace

// Rounded rather than cut, as ratios need not be whole: 411 CSS pixels at 2.625 give 1078.875, so
// 1079.
Vec2i ScreenShape::Pixels() const {
    return {int(std::lround(float(css.x) * pixelRatio)),
            int(std::lround(float(css.y) * pixelRatio))};
}

SafeInsets ScreenShape::SafePixels() const {
    const float k = pixelRatio;
    return {safeArea.top * k, safeArea.right * k, safeArea.bottom * k, safeArea.left * k};
}

// The order matters: random numbers are seeded and the screen's size, ratio and insets set before
// LoadSceneNow, so the scene is built with them in place.
ScreenStage::ScreenStage(const ScreenStageOptions& options) : engine_(std::make_unique<Engine>()) {
    // The same cave gets the same hue and the same creatures every time.
    Random::Seed(uint64_t(uint32_t(StringHash(options.caveSeed))));
    GameSceneOptions scene;
    scene.sceneData = const_cast<SceneData*>(options.scene);
    scene.interfaceData = options.interface;
    const std::string seed = options.caveSeed;
    // Runs when the scene is loaded and fills controllers_, which the other methods use unchecked.
    // The options and seed are captured by value because the lambda is stored in the engine; the
    // captured `this` is one reason a stage must not be copied.
    engine_->RegisterScene("Game", [this, scene, seed](Scene& s) {
        controllers_ = &BuildGameScene(s, scene);
        controllers_->mapGenerator->useRandomSeed = false;
        controllers_->mapGenerator->seed = seed;
    });
    Input& in = engine_->input();
    const Vec2i pixels = options.shape.Pixels();
    in.SetScreenSize({float(pixels.x), float(pixels.y)});
    in.SetPixelRatio(options.shape.pixelRatio);
    in.SetSafeInsets(options.shape.SafePixels());
    engine_->LoadSceneNow(0);
}

ScreenStage::~ScreenStage() = default;

const std::vector<std::string>& ScreenStage::Stages() {
    static const std::vector<std::string> stages = {"MainMenu", "Playing", "Ended", "RewardAd"};
    return stages;
}

Canvas& ScreenStage::canvas() {
    return *controllers_->uiMaster->canvas;
}

void ScreenStage::Frames(int count) {
    for (int i = 0; i < count; ++i)
        engine_->Tick(kStep);
}

// Tests before each tick, so a condition that already holds costs no frame, and once more after
// the last. `done` may be asked twice in the same state, so it must have no side effects.
template <typename F> bool ScreenStage::Until(F done, int frames) {
    for (int i = 0; i < frames && !done(); ++i)
        engine_->Tick(kStep);
    return done();
}

// Each stage is reached through the ones before it, each wait with its own frame limit so a game
// that gets stuck gives an error instead of hanging. A name it does not know would run on to the
// ad, which is why BringUp checks names first.
Result<void> ScreenStage::ToStage(const std::string& stage) {
    GameMaster& gm = *controllers_->gameMaster;
    const Round& round = Round::Of(*controllers_->scene);
    UIMaster& ui = *controllers_->uiMaster;
    Player& player = *controllers_->player;
    auto on = [&](UIState screen, GameState state) {
        return ui.uiState == screen && round.status().gameState == state;
    };
    // Runs until `done`, at most `frames` frames; says what never came.
    auto reach = [&](const std::function<bool()>& done, int frames, const char* what) {
        return Until(done, frames) ? Result<void>()
                                   : MakeError("stage " + stage + ": " + what + " never came");
    };
    // One return serves both cases: r holds the error if the menu never came, or success if the
    // menu was all that was wanted.
    if (auto r =
            reach([&] { return on(UIState::MainMenu, GameState::MainMenu); }, 600, "the main menu");
        !r || stage == "MainMenu")
        return r;

    gm.StartingCall();
    auto alive = [&] {
        return ui.uiState == UIState::Playing && player.creature &&
               player.creature->creatureStatus == Creature::CreatureStatus::Alive;
    };
    if (auto r = reach(alive, 600, "the round's start"); !r) return r;
    player.LeftButtonDown(true); // the first turn starts play
    auto r = reach([&] { return round.status().gameState == GameState::Playing; }, 60, "play");
    // Released before r is looked at, so the button does not stay down on failure either.
    player.LeftButtonDown(false);
    if (!r) return r;
    if (stage == "Playing") {
        engine_->SetTimeScale(0); // the cave holds still while the screen settles
        return {};
    }

    player.creature->Explode(); // a crash, with its burst
    if (auto e =
            reach([&] { return on(UIState::Ended, GameState::Ended); }, 900, "the score screen");
        !e)
        return e;
    // The tally runs for the ad stage too, so the ad opens over a finished score screen.
    Frames(kTallyFrames);
    if (stage == "Ended") return {};

    AdMaster& ads = *controllers_->adMaster;
    if (auto e = reach([&] { return ads.RewardAdReady(); }, 600, "a reward video"); !e) return e;
    ads.ShowRewardAd();
    Frames(kAdFrames);
    return {};
}

Result<void> ScreenStage::BringUp(const ScreenPose& pose) {
    const auto& stages = Stages();
    if (std::find(stages.begin(), stages.end(), pose.stage) == stages.end())
        return MakeError("screen " + pose.name + ": no stage \"" + pose.stage + "\"");
    if (auto r = ToStage(pose.stage); !r)
        return MakeError("screen " + pose.name + ": " + r.error());
    Canvas& c = canvas();
    if (!pose.calls.empty()) {
        UiActions actions;
        RegisterControllerActions(actions, *controllers_);
        // Resolved as a whole before anything is called, so an error here leaves no call made.
        auto calls = actions.Resolve(pose.calls);
        if (!calls) return MakeError("screen " + pose.name + ": " + calls.error());
        (*calls)();
    }
    // Shown first, hidden next, so a name in both lists ends up hidden. Names the canvas does not
    // find are skipped without an error.
    for (const std::string& name : pose.show)
        if (Node* n = c.Find(name)) {
            n->SetActive(true);
            auto* rect = n->GetComponent<RectTransform>();
            // Only a fully transparent widget is raised; one partly faded keeps its alpha.
            if (rect && rect->alpha <= 0) rect->alpha = 1; // a stamp its animation fades in
        }
    for (const std::string& name : pose.hide)
        if (Node* n = c.Find(name)) n->SetActive(false);
    // Set after the calls, so the pose's text replaces whatever they wrote.
    for (const ScreenPose::TextSet& set : pose.texts)
        if (Text* t = c.Get<Text>(set.widget)) t->SetText(set.text);
    Frames(kSettleFrames);
    return {};
}

void ScreenStage::Render(RenderDevice& device, SceneRenderer& renderer) {
    renderer.Render(device, *engine_);
}

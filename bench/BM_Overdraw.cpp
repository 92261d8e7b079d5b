// Pixels filled a frame, as a multiple of the screen's pixels: the main menu, then real rounds
// steered by the steering bot, at a phone's size (args: width, height, and saving: 0 draws as
// before, the still picture always kept and the tint over everything drawn; 1 as shipped, the
// picture kept only where it saves fill and the tint folded). Every frame is drawn as
// the GL path draws it (the kept still picture included) and counted: fill_x is the mean over
// the round's frames, fill_x_menu over the menu's. Every tenth frame is also drawn once per
// group of drawables with the others hidden, straight to the device (no kept picture), which
// gives each group's own pixels: fill_x_<layer>, particles apart, and fill_x_base for the clear
// (and the letterbox backdrop). Not a timing: each frame is rasterized several times.

#include "BenchGame.hpp"
#include "FillCountingDevice.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"
#include "tools/SteeringBot.hpp"

#include <map>
#include <memory>

namespace {

constexpr int kGroupEvery = 10;        // frames between the per-group counts
constexpr int kLongestRound = 60 * 60; // frames: a minute

// What a drawable's pixels are reported under.
std::string GroupOf(const Drawable& d) {
    if (dynamic_cast<const ParticleSystem*>(&d)) return "particles";
    return d.layer().empty() ? "unnamed" : d.layer();
}

struct FillSums {
    double total = 0, menu = 0;
    int frames = 0, menuFrames = 0, redraws = 0;
    std::map<std::string, double> byGroup; // over the sampled frames
    int sampled = 0;
};

class OverdrawRound {
  public:
    OverdrawRound(uint64_t seed, SceneData* game, SceneData* ui, Vec2i screen, bool saving)
        : screen_(screen), gl_(screen.x, screen.y, true), plain_(screen.x, screen.y, false) {
        Log::SetEnabled(false);
        Random::Seed(seed);
        engine_.input().SetScreenSize({float(screen.x), float(screen.y)});
        for (SceneRenderer* r : {&renderer_, &groupRenderer_})
            r->layers.Set(GameDrawingLayers());
        if (!saving) { // as before: the still picture always kept, the tint drawn over all
            renderer_.keepStillOver = 0;
            renderer_.foldOverlays = groupRenderer_.foldOverlays = false;
        }
        GameSceneOptions options;
        options.sceneData = game;
        options.interfaceData = ui;
        engine_.RegisterScene("Game", [&, seed](Scene& s) {
            controllers_ = &BuildGameScene(s, options);
            controllers_->mapGenerator->useRandomSeed = false;
            controllers_->mapGenerator->seed = "overdraw-" + std::to_string(seed);
        });
        engine_.LoadSceneNow(0);
    }

    // The menu until it stands, then a round to a second past the player's death.
    void Play(FillSums& sums) {
        GameMaster& gm = *controllers_->gameMaster;
        const ::Round& round = ::Round::Of(*controllers_->scene);
        for (int i = 0; i < 600; ++i) {
            const bool menu = controllers_->uiMaster->uiState == UIState::MainMenu &&
                              round.status().gameState == GameState::MainMenu;
            if (menu && i >= 120) break; // a couple of seconds of it
            engine_.Tick(1.0 / 60.0);
            Draw(sums, menu, false);
        }
        gm.StartingCall();
        Player& player = *controllers_->player;
        for (int afterDeath = 0, frame = 0; afterDeath < 60 && frame < kLongestRound; ++frame) {
            int direction = bot_.Decide(*controllers_);
            player.LeftButtonDown(direction > 0);
            player.RightButtonDown(direction < 0);
            engine_.Tick(1.0 / 60.0);
            Draw(sums, false, frame % kGroupEvery == 0);
            if (player.creature->creatureStatus == Creature::CreatureStatus::Dead) ++afterDeath;
        }
    }

  private:
    void Draw(FillSums& sums, bool menu, bool byGroup) {
        renderer_.Render(gl_, engine_);
        const double x = double(gl_.pixelsFilled()) / double(gl_.outputPixels());
        if (menu) {
            sums.menu += x;
            ++sums.menuFrames;
        } else {
            sums.total += x;
            ++sums.frames;
            sums.redraws += gl_.targetRedraws();
        }
        if (byGroup) CountGroups(sums);
    }

    // Each group drawn alone; what all-hidden fills is the base.
    void CountGroups(FillSums& sums) {
        std::vector<std::pair<Drawable*, std::string>> drawables;
        for (const Scene* s : {engine_.scene(), &engine_.persistent()})
            if (s)
                s->ForEachActive<Drawable>([&](Drawable& d) {
                    if (d.visible) drawables.emplace_back(&d, GroupOf(d));
                });
        std::map<std::string, int> groups;
        for (auto& [d, group] : drawables)
            groups[group] = 0;
        const double screen = double(plain_.outputPixels());
        auto fillWith = [&](const std::string& group) {
            for (auto& [d, g] : drawables)
                d->visible = g == group;
            groupRenderer_.Render(plain_, engine_);
            return double(plain_.pixelsFilled()) / screen;
        };
        const double base = fillWith("");
        for (auto& [group, unused] : groups)
            sums.byGroup[group] += fillWith(group) - base;
        sums.byGroup["base"] += base;
        for (auto& [d, g] : drawables)
            d->visible = true;
        ++sums.sampled;
    }

    Vec2i screen_;
    Engine engine_;
    GameControllers* controllers_ = nullptr;
    SteeringBot bot_;
    SceneRenderer renderer_, groupRenderer_;
    FillCountingDevice gl_, plain_;
};

void BM_Overdraw(benchmark::State& state) {
    const Vec2i screen{int(state.range(0)), int(state.range(1))};
    const bool saving = state.range(2) != 0;
    auto game = bench::GameData();
    auto ui = bench::InterfaceData();
    if (!game || !ui) {
        state.SkipWithError("cannot load the scene data");
        return;
    }
    FillSums sums;
    uint64_t seed = 0;
    for (auto _ : state) {
        OverdrawRound round(++seed, game.get(), ui.get(), screen, saving);
        round.Play(sums);
    }
    state.counters["fill_x"] = sums.frames ? sums.total / sums.frames : 0;
    state.counters["fill_x_menu"] = sums.menuFrames ? sums.menu / sums.menuFrames : 0;
    state.counters["picture_redraws_per_100_frames"] =
        sums.frames ? 100.0 * sums.redraws / sums.frames : 0;
    for (auto& [group, sum] : sums.byGroup)
        state.counters["fill_x_" + group] = sums.sampled ? sum / sums.sampled : 0;
}
BENCHMARK(BM_Overdraw)
    ->Args({1080, 2400, 0})
    ->Args({1080, 2400, 1})
    ->ArgNames({"w", "h", "saving"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The in-round display's interface work in one frame: the canvas's layout and input pass and
// its drawing into a draw list (what the device then rasterizes is not counted).

#include "engine/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/DataMaster.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/UIMaster.hpp"

#include <benchmark/benchmark.h>

namespace {
struct InRound {
    Engine engine;
    GameControllers* controllers = nullptr;
    Canvas* canvas = nullptr;
    DrawList list;

    InRound() {
        engine.input().SetScreenSize({1080, 2400});
        engine.RegisterScene(
            "Game", [this](Scene& s) { controllers = &BuildGameScene(s, GameSceneOptions{}); });
        engine.LoadSceneNow(0);
        for (int i = 0; i < 10; ++i)
            engine.Tick(1.0 / 60.0);
        canvas = controllers->uiMaster->canvas;
        // The in-round display up, with its prompt, as after the start control.
        Animator::On(controllers->uiMaster->node())->SetTrigger("Starting");
        for (int i = 0; i < 40; ++i)
            engine.Tick(1.0 / 60.0);
    }
    void Frame() {
        canvas->Update();
        list.Clear();
        DrawContext context{list, Affine2::Identity(), 1.0f};
        canvas->Draw(context);
        benchmark::DoNotOptimize(list.vertices().data());
    }
};
} // namespace

static void BM_UiFrame(benchmark::State& state) {
    InRound round;
    const bool scoring = state.range(0) != 0;
    for (auto _ : state) {
        if (scoring)
            round.controllers->dataMaster->AddRoundScore(1); // a new number to lay out each frame
        round.Frame();
    }
    state.counters["triangles"] = double(round.list.stats().triangles);
    state.counters["meshes"] = double(round.list.stats().meshes);
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(1)->ArgName("scoreChanges")->Unit(benchmark::kMicrosecond);

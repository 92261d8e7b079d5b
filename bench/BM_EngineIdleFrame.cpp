// One engine frame of an empty scene: clocks, input, scene step and routine pass.

#include "engine/Engine.hpp"

#include <benchmark/benchmark.h>

static void BM_EngineIdleFrame(benchmark::State& state) {
    Engine engine;
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadSceneNow(0);
    for (auto _ : state) {
        engine.input().BeginFrame();
        engine.Tick(1.0 / 60.0);
    }
}
BENCHMARK(BM_EngineIdleFrame);

// GenerateMap end to end (fill, smoothing, border, mesh, outlines, colliders in Box2D, the drawn
// rock and rim) on the default grid scaled to N times its cells.
#include "engine/Engine.hpp"
#include "engine/Time.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_GenerateMap(benchmark::State& state) {
    Engine engine;
    engine.RegisterScene("Bench", [](Scene&) {});
    Scene& scene = engine.LoadSceneNow(0);
    PhysicsWorld& world = scene.AddSystem<PhysicsWorld>(scene);
    Node& cave = scene.CreateNode("Map");
    MeshGenerator& mesh = cave.AddComponent<MeshGenerator>();
    MapGenerator& generator = cave.AddComponent<MapGenerator>();
    generator.Setup();
    generator.useRandomSeed = false;
    generator.seed = "bench";
    int side = int(std::lround(std::sqrt(double(state.range(0)))));
    generator.SetGridSize(generator.width * side, generator.height * side);
    Time frame;
    frame.deltaTime = 1.0f / 60;
    for (auto _ : state) {
        generator.GenerateMap();
        world.Step(frame); // the new chains into Box2D, as the next frame does
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
    state.counters["cells"] = double(generator.width) * generator.height;
    state.counters["triangles"] = double(mesh.triangles.size() / 3);
    state.counters["outlines"] = double(mesh.outlines.size());
}
BENCHMARK(BM_GenerateMap)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

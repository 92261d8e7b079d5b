// The cave's grid to its outlines alone (square grid, welded triangles, dictionary, tracing; no
// colliders, no drawn rock): the mesher against the same rules written plainly with nested
// vectors and hash maps (PlainOutlines.hpp). Arg: the default grid scaled to N times its cells.

#include "PlainOutlines.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
// The bordered grid the game would mesh: the shipped sizes on a 1080 x 1920 screen, scaled.
CaveGrid Bordered(int scale) {
    MapGenerator generator;
    generator.Setup(5, {1080, 1920});
    generator.useRandomSeed = false;
    generator.seed = "bench";
    int side = int(std::lround(std::sqrt(double(scale))));
    generator.SetGridSize(generator.width * side, generator.height * side);
    MapGenerator::GenerationTrace trace;
    generator.trace = &trace;
    generator.GenerateMap(); // no mesher: the grid only
    return trace.bordered;
}

void BM_GridToOutlines(benchmark::State& state) {
    const CaveGrid grid = Bordered(int(state.range(0)));
    MeshGenerator mesh; // not in a scene: no colliders, nothing drawn
    for (auto _ : state) {
        mesh.GenerateMesh(grid, 0.5625f);
        benchmark::DoNotOptimize(mesh.outlines.data());
    }
    state.counters["outlines"] = double(mesh.outlines.size());
}
BENCHMARK(BM_GridToOutlines)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_GridToOutlinesPlain(benchmark::State& state) {
    const CaveGrid grid = Bordered(int(state.range(0)));
    std::vector<std::vector<int>> nested(size_t(grid.width()), std::vector<int>(size_t(grid.height())));
    for (int x = 0; x < grid.width(); ++x)
        for (int y = 0; y < grid.height(); ++y) nested[size_t(x)][size_t(y)] = grid(x, y);
    plain::Mesher mesher;
    MeshGenerator check;
    check.GenerateMesh(grid, 0.5625f);
    mesher.Generate(nested, 0.5625f);
    if (mesher.outlines != check.outlines) state.SkipWithError("the plain rules found other outlines");
    for (auto _ : state) {
        mesher.Generate(nested, 0.5625f);
        benchmark::DoNotOptimize(mesher.outlines.data());
    }
    state.counters["outlines"] = double(mesher.outlines.size());
}
BENCHMARK(BM_GridToOutlinesPlain)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);
} // namespace

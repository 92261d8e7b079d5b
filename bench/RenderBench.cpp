// Cost of a frame's drawing: building the draw list, the scene renderer, and the headless
// rasterizer, for a frame of about the game's size.

#include "NullRenderDevice.hpp"
#include "engine/Engine.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/TextRenderer.hpp"

#include <benchmark/benchmark.h>

namespace {

using NullDevice = NullRenderDevice;

// Forty overlapping circles of radius 0.6 with centres within 2.5 units across and 4.5 up or down.
// Nothing is random, so runs are comparable: i = 1 gives a = 0.7 and a centre near (1.91, 3.55).
std::shared_ptr<Mesh> CaveLikeMesh() {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i < 40; ++i) {
        float a = i * 0.7f;
        Shapes::FillCircle(*m, {std::cos(a) * 2.5f, std::sin(a * 1.3f) * 4.5f}, 0.6f,
                           Color::White());
    }
    return m;
}

// The scene is built once, outside the timed loops, and is not ticked afterwards, so each
// iteration renders the same content.
struct Frame {
    Engine engine;
    SceneRenderer renderer;
    Frame(int creatures, bool withText) {
        engine.RegisterScene("Bench", [](Scene&) {});
        Scene& s = engine.LoadSceneNow(0);
        // The names passed to SetLayer below have to be among these.
        renderer.layers.Set({"Background", "Cave", "Creatures", "Effects", "UI"});
        s.CreateNode("Camera").AddComponent<CameraComponent>();
        s.CreateNode("Cave").AddComponent<MeshRenderer>(CaveLikeMesh()).SetLayer("Cave");
        // One mesh and one material serve all the creatures, which differ only in position and
        // order.
        auto body = std::make_shared<Mesh>();
        Shapes::FillRadialGradient(*body, {0, 0}, 0.3f, Color::White(), {0.5f, 0.5f, 1, 1});
        auto mat = std::make_shared<Material>();
        for (int i = 0; i < creatures; ++i) {
            Node& n = s.CreateNode("Creature");
            // Rows of ten, using integer division for the row: i = 23 lands at (-1.0, -2.4).
            n.position = {-2.5f + (i % 10) * 0.5f, -4 + (i / 10) * 0.8f, 0};
            auto& r = n.AddComponent<MeshRenderer>(body, mat);
            r.SetLayer("Creatures");
            r.order = i % 3;
        }
        if (withText)
            for (int i = 0; i < 8; ++i) {
                auto& t =
                    s.CreateNode("Text").AddComponent<TextRenderer>("+" + std::to_string(i * 7));
                t.node().position = {-2.0f + i * 0.5f, 3, 0};
                t.SetLayer("Effects");
            }
    }
};

// The null device discards what it is given, so the time is the renderer's own CPU work, for 20
// and then 100 creatures.
void BM_SceneRenderCpu(benchmark::State& state) {
    Frame frame(static_cast<int>(state.range(0)), true);
    NullDevice device;
    for (auto _ : state)
        frame.renderer.Render(device, *frame.engine.scene());
    state.counters["triangles"] = frame.renderer.stats().draw.triangles;
    state.counters["batches"] = frame.renderer.stats().draw.batches;
}
BENCHMARK(BM_SceneRenderCpu)->Arg(20)->Arg(100);

void BM_HeadlessFrame(benchmark::State& state) {
    Frame frame(60, true);
    // A quarter of 1080x1920 on each side; here filling the pixels is part of the time.
    SoftwareRasterizer device(270, 480);
    for (auto _ : state)
        frame.renderer.Render(device, *frame.engine.scene());
    state.counters["triangles"] = frame.renderer.stats().draw.triangles;
}
BENCHMARK(BM_HeadlessFrame);

void BM_DrawListAddMesh(benchmark::State& state) {
    auto cave = CaveLikeMesh();
    DrawList list;
    // 192 pixels per unit with y flipped, the origin at the centre of 1080x1920: a point at (2.5,
    // 4.5) maps to (1020, 96).
    Affine2 view = Affine2::TRS({540, 960}, 0, {192, -192});
    for (auto _ : state) {
        // Without this the list would grow with every iteration.
        list.Clear();
        list.AddMesh(*cave, view);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // Counts triangles as items, so the rate reads as triangles per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cave->TriangleCount()));
}
BENCHMARK(BM_DrawListAddMesh);

void BM_TextBuild(benchmark::State& state) {
    auto font = Font::NewDefault();
    TextFormat f;
    f.size = 32;
    Mesh m;
    for (auto _ : state) {
        m.Clear();
        benchmark::DoNotOptimize(font->Build("Best 98765 ×3", f, {}, Color::White(), m));
    }
}
BENCHMARK(BM_TextBuild);

} // namespace

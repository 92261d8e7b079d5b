// A steady frame allocates nothing: buffers, sort lists and baked text are all reused.

#include "engine/TestScene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/TextRenderer.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
// Stays off except around the measured frames. Both are atomic because operator new can be called
// from any thread.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

// Counts allocations while a test asks; otherwise plain malloc/free.
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Sorts take their buffers through the nothrow forms; left to the sanitizer's allocator, they
// would come back here to be freed.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

TEST(SteadyFrame, DrawingAgainAllocatesNothing) {
    TestScene t;
    SceneRenderer renderer;
    renderer.layers.Set({"Cave", "Creatures", "UI"});
    SoftwareRasterizer device(300, 480);
    device.SetFieldAspect(270.0f / 480.0f);
    t.scene->CreateNode("Camera").AddComponent<CameraComponent>();
    auto body = std::make_shared<Mesh>();
    Shapes::FillCircle(*body, {0, 0}, 0.4f, Color::White());
    auto shade = std::make_shared<Material>();
    for (int i = 0; i < 30; ++i) {
        Node& n = t.scene->CreateNode("Creature");
        n.position = {-2.0f + (i % 6) * 0.8f, -3.0f + (i / 6) * 1.2f, 0};
        n.AddComponent<MeshRenderer>(body, shade).SetLayer("Creatures");
    }
    auto& world =
        t.scene->CreateNode("Score").AddComponent<TextRenderer>("+120 and a longer tail", 0.4f);
    world.SetLayer("Creatures");
    auto& ui = t.scene->CreateNode("Best").AddComponent<TextRenderer>("Best 987654321 points", 20);
    ui.space = DrawSpace::Screen;
    ui.node().position = {135, 30, 0};
    ui.SetLayer("UI");
    renderer.screenPass = [&](DrawList& list, const PixelRect&) {
        list.AddMesh(*body, Affine2::TRS({20, 20}, 0, {10, 10}));
    };

    for (int i = 0; i < 3; ++i)
        renderer.Render(device, *t.scene); // warm up: bake, grow buffers
    allocations = 0;
    counting = true;
    for (int i = 0; i < 5; ++i) {
        shade->color = HsvToRgb(i * 0.1f, 0.5f, 0.9f); // recolouring is free too
        renderer.Render(device, *t.scene);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(renderer.stats().draw.triangles, 1000);
}

} // namespace

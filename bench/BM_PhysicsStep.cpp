// Physics cost of one cave frame: ~100 creatures moved by the game as trigger circles inside a
// cave wall loop of 400 points, some of them crossing it; and the spawner's and steering's queries.

#include "engine/Engine.hpp"
#include "engine/physics/ChainCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody2D.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
constexpr int kCreatures = 100;
constexpr int kWallPoints = 400;
constexpr float kCaveRadius = 20; // units

struct Cave {
    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<Node*> creatures;
    int contacts = 0;
    int frame = 0;
    float speed = 4; // units per second

    Cave() {
        engine.RegisterScene("Bench", [this](Scene& scene) {
            world = &scene.AddSystem<PhysicsWorld>(scene);
            // A bumpy loop, as cave outlines are.
            std::vector<Vec2> wall;
            for (int i = 0; i < kWallPoints; ++i) {
                float a = 2 * kPi * float(i) / kWallPoints;
                float r = kCaveRadius + 1.5f * std::sin(7 * a) + 0.5f * std::sin(23 * a);
                wall.push_back({r * std::cos(a), r * std::sin(a)});
            }
            scene.CreateNode("walls").AddComponent<ChainCollider2D>().SetPoints(wall);
            for (int i = 0; i < kCreatures; ++i) {
                Node& n = scene.CreateNode("creature");
                n.AddComponent<RigidBody2D>();
                auto& c = n.AddComponent<CircleCollider2D>();
                c.radius = 0.3f;
                c.isTrigger = true;
                c.contactBegan += [this](Collider2D&) { ++contacts; };
                creatures.push_back(&n);
            }
        });
        engine.LoadSceneNow(0);
        Move();
    }
    // Each creature swims its own circle at speed units per second; the outer ones graze the wall.
    void Move() {
        float t = float(frame++) / 60.0f;
        for (int i = 0; i < kCreatures; ++i) {
            float orbit = 2 + (kCaveRadius - 1) * float(i) / kCreatures;
            float a = t * speed / orbit + float(i);
            creatures[size_t(i)]->position = {orbit * std::cos(a), orbit * std::sin(a), 0};
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Cave cave;
    cave.speed = float(state.range(0));
    for (auto _ : state) {
        cave.Move();
        cave.engine.Tick(1.0 / 60.0);
    }
    state.counters["contacts/frame"] =
        benchmark::Counter(double(cave.contacts) / double(state.iterations()));
}
BENCHMARK(BM_PhysicsStep)->Arg(4)->Arg(30); // a swimming pace, and a dash past Box2D's margins

// A new direction every call, the same sequence every run.
Vec2 Heading(int i) {
    float a = float(i) * 0.37f;
    return {std::cos(a), std::sin(a)};
}

void BM_OverlapCircle(benchmark::State& state) {
    Cave cave;
    cave.engine.Tick(1.0 / 60.0);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cave.world->OverlapCircle(Heading(i++) * 12, 1.5f));
}
BENCHMARK(BM_OverlapCircle);

void BM_RayCast(benchmark::State& state) {
    Cave cave;
    cave.engine.Tick(1.0 / 60.0);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cave.world->RayCast({0, 0}, Heading(i++), 30));
}
BENCHMARK(BM_RayCast);
} // namespace

#pragma once
// A tiny engine with one empty scene and a fixed step, for component tests.

#include "engine/Engine.hpp"

struct TestScene {
    Engine engine;
    Scene* scene = nullptr;
    float step = 1.0f / 60.0f;

    TestScene() {
        engine.RegisterScene("Test", [](Scene&) {});
        scene = &engine.LoadSceneNow(0);
    }
    void Frame() { engine.Tick(step); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

#pragma once
// A tiny scene for the look components: a step of 1/32 s, so leg times add up exactly, and
// helpers that build a part tree before anything on it wakes.

#include "engine/Engine.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/creatures/Creature.hpp"
#include "game/looks/LookMaterials.hpp"

#include <gtest/gtest.h>

#include <memory>

struct LookScene {
    static constexpr float kStep = 1.0f / 32.0f;
    Engine engine;
    Scene* scene = nullptr;

    // looks: scene data whose [Looks] the scene's looks are read from; none: the built-in ones.
    explicit LookScene(SceneData* looks = nullptr) {
        Random::Seed(1234);
        engine.RegisterScene("Looks", [](Scene&) {});
        scene = &engine.LoadSceneNow(0);
        if (looks) {
            auto read = LookBook::Of(*scene).Read(*looks);
            EXPECT_TRUE(read) << read.error();
        }
    }
    void Frame() { engine.Tick(kStep); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Pause(bool paused) { engine.SetTimeScale(paused ? 0.0f : 1.0f); }

    // A node that stays asleep until Wake, so fields can be set first.
    Node& Asleep(const char* name, Node* parent = nullptr) {
        Node& n = parent ? parent->CreateChild(name) : scene->CreateNode(name);
        n.SetActive(false);
        return n;
    }
    static void Wake(Node& n) { n.SetActive(true); }

    // A creature that holds still (no creature master in this scene) with a body under it.
    Creature& Holder(Node*& body) {
        Node& n = scene->CreateNode("creature");
        auto& creature = n.AddComponent<Creature>();
        creature.moves = false;
        body = &n.CreateChild("body");
        return creature;
    }

    static SpriteRenderer& Sprite(Node& n) {
        auto mesh = std::make_shared<Mesh>();
        Shapes::FillCircle(*mesh, {}, 0.05f, Color::White());
        return n.AddComponent<SpriteRenderer>(mesh);
    }
};

#pragma once
// A test scene with one physics world and helpers that make creatures, pickups and walls.

#include "engine/TestScene.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/ChainCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody2D.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct PhysicsScene {
    TestScene t;
    PhysicsWorld& world = t.scene->AddSystem<PhysicsWorld>(*t.scene);
    std::vector<std::string> log; // "hearer>other" per delivery

    // A creature: a driven body with a trigger circle, logging what it touches.
    CircleCollider2D& Creature(const std::string& name, Vec2 at, float radius = 0.5f) {
        Node& n = t.scene->CreateNode(name);
        n.position = Vec3(at);
        n.AddComponent<RigidBody2D>();
        auto& c = n.AddComponent<CircleCollider2D>();
        c.radius = radius;
        c.isTrigger = true;
        Listen(c);
        return c;
    }
    // A still trigger circle on its own static body.
    CircleCollider2D& Pickup(const std::string& name, Vec2 at, float radius = 0.5f) {
        Node& n = t.scene->CreateNode(name);
        n.position = Vec3(at);
        auto& c = n.AddComponent<CircleCollider2D>();
        c.radius = radius;
        c.isTrigger = true;
        Listen(c);
        return c;
    }
    // A square room of chain edges, side 2 * half, centred on the origin.
    ChainCollider2D& Room(const std::string& name, float half) {
        Node& n = t.scene->CreateNode(name);
        auto& c = n.AddComponent<ChainCollider2D>();
        c.SetPoints({{-half, -half}, {half, -half}, {half, half}, {-half, half}});
        Listen(c);
        return c;
    }
    void Listen(Collider2D& c) {
        c.contactBegan += [this, &c](Collider2D& other) {
            log.push_back(c.node().name + ">" + other.node().name);
        };
    }
    static void MoveTo(Collider2D& c, Vec2 at) { c.node().position = Vec3(at); }
};

class PhysicsTest : public ::testing::Test, public PhysicsScene {};

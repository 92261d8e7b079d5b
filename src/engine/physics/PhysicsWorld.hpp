#pragma once
// PhysicsWorld: a Box2D world as a scene system. Each frame, before Update, it gives the
// bodies the poses the game set on their nodes, steps by the frame's game time (not at all
// while that is 0), writes the simulated bodies back to their nodes, and then tells colliders
// of the contacts that began in the step. A scene may hold several worlds, told apart by name.

#include "engine/Math.hpp"
#include "engine/Scene.hpp"
#include "engine/physics/PhysicsLayers.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Collider2D;
class Node;
class RigidBody2D;
class b2Body;
struct b2Filter;
struct ShapeFrame;

struct PhysicsWorldSettings {
    std::string name;        // "" for the scene's main world
    Vec2 gravity;            // units / s^2
    float unitsPerMeter = 1; // game units in one Box2D metre (Box2D likes 0.1 to 10 m)
    int velocityIterations = 8;
    int positionIterations = 3;
};

struct RayHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;         // units
    Vec2 normal;        // facing the ray's origin
    float distance = 0; // units from the origin
    float fraction = 0; // of the ray's length
};

class PhysicsWorld : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene, PhysicsWorldSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of this name among the scene's systems; "" finds the world named "" or else
    // the first world added to the scene.
    static PhysicsWorld* Find(const Scene& scene, std::string_view name = {});

    const std::string& name() const { return settings_.name; }
    Scene& scene() const { return *scene_; }
    Vec2 gravity() const { return settings_.gravity; }
    void SetGravity(Vec2 gravity);
    float unitsPerMeter() const { return settings_.unitsPerMeter; }
    float metersPerUnit() const { return 1.0f / settings_.unitsPerMeter; }

    // Sync, step, write back, then deliver the contacts that began: ordered by the serials
    // of the two colliders (the lower of each pair first, and it hears first). A delivery is
    // skipped when either collider has left physics or its node is inactive at that moment.
    void Step(const Time& time) override;

    // Queries see every collider in physics, triggers too, with its layer in layerMask, and
    // test the shapes themselves, not their bounds. Edges and boxes carry Box2D's skin of
    // 0.01 m. Results are in collider serial order.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                              uint32_t layerMask = PhysicsLayers::kAll);
    // The overlapping collider of lowest serial, or null.
    Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = PhysicsLayers::kAll);
    // The nearest shape along the ray; shapes holding the origin are not hit, edges are hit
    // from either side.
    std::optional<RayHit2D> RayCast(Vec2 origin, Vec2 direction, float maxDistance,
                                    uint32_t layerMask = PhysicsLayers::kAll);

    // Brings Box2D up to date with the components now; Step and the queries do it themselves.
    void Sync();
    size_t bodyCount() const; // Box2D bodies, own static bodies of colliders included

  private:
    friend class RigidBody2D;
    friend class Collider2D;
    struct Impl;
    void Register(RigidBody2D& body);
    void Unregister(RigidBody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void SyncBody(RigidBody2D& body);
    void SyncCollider(Collider2D& collider);
    // The Box2D body the collider's fixtures go on and that body's node: its rigid body's, or
    // a static one of its own that follows its node. Null while its rigid body is not in here.
    b2Body* ColliderBody(Collider2D& collider, const Node*& bodyNode);
    // New fixtures for the collider's shapes, or the old ones reshaped when the kinds match.
    void BuildFixtures(Collider2D& collider, b2Body& body, const ShapeFrame& frame,
                       const b2Filter& filter);
    void ApplyMass(RigidBody2D& body);
    void ContactChanged(Collider2D& a, Collider2D& b, bool began);
    bool Live(const Collider2D& collider, uint32_t generation) const;
    void DestroyFixtures(Collider2D& collider);
    void DropFixtures(Collider2D& collider); // and its own static body
    void WriteBack();
    void Deliver();

    Scene* scene_;
    PhysicsWorldSettings settings_;
    std::unique_ptr<Impl> impl_;
    std::vector<RigidBody2D*> bodies_;   // in the order they entered
    std::vector<Collider2D*> colliders_; // in the order they entered
    uint32_t bodiesChanged_ = 0;         // raised whenever a body enters or leaves
};

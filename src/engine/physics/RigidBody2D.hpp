#pragma once
// RigidBody2D: the physics body of a node and of the colliders on it and below it.
// Driven (the default, for creatures): the game moves the node and the body follows it, with
// no gravity and no velocity of its own. Dynamic and Kinematic: the physics moves the body and
// the node follows it. Static: never moves by itself. Moving the node of any body teleports it.

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>

class b2Body;
class PhysicsWorld;

class RigidBody2D : public Component {
  public:
    enum class Type { Driven, Dynamic, Kinematic, Static };

    Type type = Type::Driven;
    float mass = 1;           // kg, Dynamic only (the shapes only set how it spins)
    float gravityScale = 1;   // Dynamic only
    float linearDamping = 0;  // 1/s
    float angularDamping = 0; // 1/s
    std::string worldName;    // "" is the scene's first physics world

    RigidBody2D() = default;
    explicit RigidBody2D(Type bodyType) : type(bodyType) {}
    ~RigidBody2D() override;

    void OnEnable() final;
    void OnDisable() final;

    // Units per second; kept while the node is inactive and given to the body when it comes.
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const; // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    // Dynamic only. An impulse (kg x units / s) changes the velocity at once by impulse / mass.
    void AddImpulse(Vec2 impulse);
    // Dynamic only. A torque (kg x units^2 / s^2) acting through the next physics step.
    void AddTorque(float torque);

    PhysicsWorld* world() const { return world_; }
    bool isInPhysics() const { return world_ != nullptr; }

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    Vec2 velocity_;
    float angularVelocity_ = 0;
    float pendingTorque_ = 0;
    Vec2 lastPosition_; // the node's pose as last given to or taken from the body
    float lastRotation_ = 0;
    float appliedMass_ = -1;
    bool massDirty_ = true;
};

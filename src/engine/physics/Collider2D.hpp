#pragma once
// Collider2D: the base of the 2D collider shapes. A collider sits on the body of the nearest
// RigidBody2D on its node or an ancestor, or on a static body of its own when there is none.
// While its node is active it takes part in contacts and queries; inactive, it is out of physics.
// Box2D makes contacts only where one side is on a Driven or Dynamic body and the layers match
// both ways (each collider's layer is in the other's collisionMask).

#include "engine/Component.hpp"
#include "engine/Transform2D.hpp"
#include "engine/physics/ContactEvent.hpp"
#include "engine/physics/PhysicsLayers.hpp"

#include <cstdint>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;
class PhysicsWorld;
class RigidBody2D;
class ShapeSink;

// Where a shape is built: from the collider's local space into its body's space, in metres.
struct ShapeFrame {
    Affine2 toBody;          // collider-local units -> body-space units (scale included)
    float metersPerUnit = 1; // body-space units -> Box2D metres
};

class Collider2D : public Component {
  public:
    int layer = 0;                                // 0 to 15: the Box2D category bit
    uint32_t collisionMask = PhysicsLayers::kAll; // the layers it makes contacts with
    bool isTrigger = false;                       // a sensor: reports contacts, pushes nothing
    Vec2 offset;                                  // units, in the node's local space
    std::string worldName; // without a RigidBody2D: "" is the scene's first world

    // Raised after the physics step, once when a contact with another collider starts; both
    // colliders of a contact hear of it, each with the other.
    ContactEvent contactBegan;

    ~Collider2D() override;

    void OnEnable() final;
    void OnDisable() final;

    PhysicsWorld* world() const { return world_; }
    // The body this collider moves with, or null when it stands on its own static body.
    RigidBody2D* attachedRigidbody() const;
    // In a physics world and active: it can make contacts and be found.
    bool isInPhysics() const;
    // Fixed for the collider's life; contacts are delivered in the order of these.
    uint64_t serial() const { return serial_; }

  protected:
    Collider2D();
    // Appends the Box2D shapes of this collider in body space.
    virtual void BuildShapes(const ShapeFrame& frame, ShapeSink& sink) const = 0;
    // Appends every setting the shapes depend on, so a change of one rebuilds them.
    virtual void AppendShapeKey(std::vector<float>& key) const = 0;
    // Logs a warning about this collider once in its life.
    void WarnOnce(const std::string& text) const;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    RigidBody2D* attached_ = nullptr;  // the body its fixtures are on
    RigidBody2D* foundBody_ = nullptr; // the nearest body above it, as last looked up
    uint32_t bodiesSeen_ = 0;
    b2Body* ownBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::vector<float> shapeKey_;
    bool built_ = false;
    Vec2 ownPosition_;
    float ownRotation_ = 0;
    uint64_t serial_;
    uint32_t generation_ = 0; // raised at every entry into a world
    mutable bool warned_ = false;
};

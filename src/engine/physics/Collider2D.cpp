/*
 * Ties a collider's place in a physics world to its component's life: enabling looks up a world
 * and registers, while disabling or destruction unregisters.
 */
#include "engine/physics/Collider2D.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody2D.hpp"

namespace {
// Counts up with each construction, so serials follow creation order and do not depend on memory
// addresses.
uint64_t nextSerial = 0;
}

Collider2D::Collider2D() : serial_(nextSerial++) {}

Collider2D::~Collider2D() {
    if (world_) world_->Unregister(*this);
}

void Collider2D::OnEnable() {
    // A collider joins the world of the body it will sit on.
    const RigidBody2D* body = node().GetComponentInParent<RigidBody2D>();
    // The body's world name wins over the collider's own, which keeps both in the same world.
    const std::string& name = body ? body->worldName : worldName;
    if (PhysicsWorld* w = PhysicsWorld::Find(scene(), name))
        w->Register(*this);
    else
        WarnOnce("no physics world \"" + name + "\" in the scene for the collider on " +
                 node().name);
}

void Collider2D::OnDisable() {
    // Null when enabling found no world, so there is nothing to leave.
    if (world_) world_->Unregister(*this);
}

RigidBody2D* Collider2D::attachedRigidbody() const {
    return world_ ? attached_ : nullptr;
}

bool Collider2D::isInPhysics() const {
    return world_ && isActive();
}

void Collider2D::WarnOnce(const std::string& text) const {
    if (warned_) return;
    warned_ = true;
    Log::Warning(text);
}

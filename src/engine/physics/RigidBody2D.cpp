/*
 * Gives the game one way to set a body's motion, whether or not it has a Box2D body yet. Enabling
 * only registers it with a world; the Box2D body comes with the next sync, and until then values
 * wait in fields that the world hands over.
 */
#include "engine/physics/RigidBody2D.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/physics/Box2DGlue.hpp"
#include "engine/physics/PhysicsWorld.hpp"

RigidBody2D::~RigidBody2D() {
    // Unregister clears world_, so a body already disabled is not removed twice.
    if (world_) world_->Unregister(*this);
}

void RigidBody2D::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Find(scene(), worldName))
        w->Register(*this);
    else
        Log::Warning("no physics world \"" + worldName + "\" in the scene for the body of " +
                     node().name);
}

void RigidBody2D::OnDisable() {
    if (world_) world_->Unregister(*this);
}

Vec2 RigidBody2D::velocity() const {
    if (!body_) return velocity_;
    return ToUnits(body_->GetLinearVelocity(), world_->metersPerUnit());
}

void RigidBody2D::SetVelocity(Vec2 v) {
    // Stored as well, for a body yet to be created.
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(ToMeters(v, world_->metersPerUnit()));
}

float RigidBody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void RigidBody2D::AddImpulse(Vec2 impulse) {
    if (type != Type::Dynamic) return;
    if (body_) {
        body_->ApplyLinearImpulseToCenter(ToMeters(impulse, world_->metersPerUnit()), true);
    } else if (mass > 0) {
        // An impulse of 10 on a mass of 2 adds 5.
        velocity_ += impulse / mass; // the body takes it when it enters the world
    }
}

void RigidBody2D::AddTorque(float torque) {
    if (type != Type::Dynamic) return;
    if (body_) {
        float m = world_->metersPerUnit();
        // Torque holds length squared, so the scale applies twice.
        body_->ApplyTorque(torque * m * m, true);
    } else {
        pendingTorque_ += torque;
    }
}

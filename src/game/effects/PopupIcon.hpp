#pragma once
// PopupIcon: one pooled icon of the interface, thrown as a physics body under gravity.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

class EffectsLayer;
class MeshRenderer;
class Node;
class RigidBody2D;

class PopupIcon : public Component {
  public:
    Node* myTransform = nullptr; // its place in the interface, pixels
    RigidBody2D* rb = nullptr;
    MeshRenderer* look = nullptr;     // its picture, faded with the effects layer
    EffectsLayer* layer = nullptr;    // the effects layer above it, if any
    Color lookColor = Color::White(); // the picture's own tint before the layer's opacity
    float lifetime = 4;               // seconds shown at most before it is free again

    // Takes its parts and hides itself: it starts free.
    void Awake() override;
    void Update() override;
    // Place at pos, throw with the impulse force and the torque rot, show.
    void Spawn(Vec2 pos, Vec2 force, float rot);
    // After a throw: flies into target (interface pixels) over seconds, then hides there.
    void HomeTo(Vec2 target, float seconds);
    void Despawn();
    bool homing() const { return homeLeft_ > 0; }

  private:
    float age_ = 0; // seconds since thrown
    Vec2 target_;
    float homeLeft_ = 0; // seconds until it reaches its target
};

#include "game/effects/PopupIcon.hpp"

#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/physics/RigidBody2D.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/theme/EffectsLayer.hpp"

#include <algorithm>

void PopupIcon::Awake() {
    myTransform = &node();
    rb = node().GetComponent<RigidBody2D>();
    look = node().GetComponentInChildren<MeshRenderer>(true);
    layer = node().GetComponentInParent<EffectsLayer>();
    if (look) lookColor = look->color;
    Despawn();
}

void PopupIcon::Update() {
    if (look && layer) look->color = lookColor.WithAlpha(lookColor.a * layer->alpha);
    float dt = time().deltaTime;
    // Back to the pool once it has fallen out of sight or had its time, so that the next
    // burst finds icons free.
    age_ += dt;
    if (homeLeft_ <= 0) {
        float fieldHeight = input().screenSize().y;
        if (myTransform->WorldPosition().y > fieldHeight * 1.1f || age_ >= lifetime) Despawn();
        return;
    }
    homeLeft_ -= dt;
    Vec2 at = myTransform->WorldPosition();
    if (homeLeft_ <= 0 || !rb) {
        homeLeft_ = 0;
        Despawn(); // arrived: the counter takes it in
        return;
    }
    // The rest of the way in the time left, so it lands on time whatever gravity did.
    rb->SetVelocity((target_ - at) / std::max(homeLeft_, dt));
}

void PopupIcon::HomeTo(Vec2 target, float seconds) {
    target_ = target;
    homeLeft_ = seconds;
}

void PopupIcon::Spawn(Vec2 pos, Vec2 force, float rot) {
    myTransform->SetWorldPosition(pos);
    if (rb) {
        rb->SetVelocity({});
        rb->SetAngularVelocity(0);
    }
    node().SetActive(true);
    if (rb) {
        rb->AddImpulse(force);
        rb->AddTorque(rot);
    }
    age_ = 0;
    Update(); // the layer's opacity from the first frame drawn
}

void PopupIcon::Despawn() {
    homeLeft_ = 0;
    node().SetActive(false);
}

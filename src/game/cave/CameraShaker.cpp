/*
 * Adds up the running shakes each frame and applies the sum as one offset. ShakeOnce queues a
 * shake, Update advances them all and drops the finished ones, and Apply writes the result to the
 * camera, or to the node when it has none.
 */
#include "game/cave/CameraShaker.hpp"

#include "engine/Engine.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/scenedata/Schema.hpp"

#include <algorithm>

void CameraShaker::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_CAMERA_SHAKER_TUNABLES, s);
}

CameraShaker* CameraShaker::Of(const Scene& scene) {
    return scene.Find<CameraShaker>();
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime,
                             float fadeOutTime) {
    if (reducedMotion) return;
    // Taken only when nothing is running; during a shake the node may be displaced, and that pose
    // would become the new rest.
    if (shakes_.empty()) { // the pose the camera returns to
        restPosition_ = node().position;
        restRotation_ = node().rotation;
    }
    shakes_.emplace_back(magnitude, roughness, fadeInTime, fadeOutTime, nextSeed_);
    nextSeed_ += 0x9e3779b9u; // each shake its own noise path
}

void CameraShaker::Update() {
    if (shakes_.empty()) return;
    Vec3 sum;
    for (CameraShake& shake : shakes_) sum = sum + shake.Update(time().deltaTime);
    std::erase_if(shakes_, [](const CameraShake& s) { return s.finished(); });
    if (shakes_.empty()) sum = {}; // exactly at rest, whatever the rounding
    // With the default influences, a magnitude of 3 moves the view by at most 0.45 units on each
    // axis.
    offset_ = {sum.x * positionInfluence.x, sum.y * positionInfluence.y};
    rotationOffset_ = sum.z * rotationInfluence;
    Apply();
}

void CameraShaker::Apply() {
    if (auto* camera = node().GetComponent<CameraComponent>()) {
        camera->shakeOffset = offset_; // the view does not roll
        return;
    }
    // Computed from the rest pose each time, so offsets never accumulate.
    node().position = restPosition_ + Vec3(offset_, 0);
    node().rotation = restRotation_ + rotationOffset_;
}

/*
 * Builds a plain Camera value from the component's settings and its node's world position; a later
 * move of the node shows only after another ToCamera call.
 */
#include "engine/render/CameraComponent.hpp"

#include "engine/Scene.hpp"

Camera CameraComponent::ToCamera() const {
    Camera c;
    c.orthographicSize = orthographicSize;
    c.background = background;
    c.shakeOffset = shakeOffset;
    c.position = node().WorldPosition();
    return c;
}

CameraComponent* CameraComponent::Main(const Scene& scene) {
    return scene.Find<CameraComponent>();
}

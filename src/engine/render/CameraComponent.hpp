#pragma once
// The scene's camera: its node's world position is the view centre.

#include "engine/Component.hpp"
#include "engine/render/Camera.hpp"

class Scene;

class CameraComponent : public Component {
  public:
    float orthographicSize = 5.0f; // world units: half the visible height
    Color background = Color::Black();
    Vec2 shakeOffset; // world units

    Camera ToCamera() const;
    // The main camera: the first active one in the scene, or null.
    static CameraComponent* Main(const Scene& scene);
};

#pragma once
// CameraShaker: the camera-shake utility. Sits on the camera's node and drives the camera's
// shake offset (or, without a camera, the node's pose) from the running shakes, returning it
// exactly to rest afterwards.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/cave/CameraShake.hpp"

#include <vector>

class Scene;
class Schema;

class CameraShaker : public Component {
  public:
    // clang-format off
#define BITCAVE_CAMERA_SHAKER_TUNABLES(X) \
    X(Vec2, positionInfluence, Vec2(0.15f, 0.15f), .Between(0, 100), "world units of offset per unit of magnitude, x and y") \
    X(float, rotationInfluence, 0.6f, .Between(0, 100), "degrees of roll per unit of magnitude")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_CAMERA_SHAKER_TUNABLES)
    bool reducedMotion = false;         // the player's comfort setting: no shakes start

    void Describe(Schema& s);

    // The scene's shaker: the first on an active object; null when there is none.
    static CameraShaker* Of(const Scene& scene);

    // Starts one shake that runs by itself; several shakes add up.
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    bool shaking() const { return !shakes_.empty(); }
    Vec2 offset() const { return offset_; }               // world units, this frame
    float rotationOffset() const { return rotationOffset_; } // degrees, this frame

    void Update() override;

  private:
    void Apply();

    std::vector<CameraShake> shakes_;
    Vec3 restPosition_;
    float restRotation_ = 0;
    uint32_t nextSeed_ = 0x2545f491u;
    Vec2 offset_;
    float rotationOffset_ = 0;
};

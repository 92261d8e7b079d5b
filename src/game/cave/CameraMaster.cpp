#include "game/cave/CameraMaster.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/cave/CameraShaker.hpp"

void CameraMaster::Describe(Schema& s) {
    // The cave grid grows with the square of the view.
    s.Field("orthographicSize", orthographicSize).Between(0.5f, 50.0f);
    s.Field("playerCrashMagnitude", playerCrashMagnitude).Between(0, 50);
    s.Field("playerCrashRoughness", playerCrashRoughness).Between(0, 1000);
    s.Field("playerCrashFadeIn", playerCrashFadeIn).Between(0, 60);
    s.Field("playerCrashFadeOut", playerCrashFadeOut).Between(0, 60);
}

void CameraMaster::Awake() {
    auto* camera = node().GetComponent<CameraComponent>();
    if (!camera) camera = &node().AddComponent<CameraComponent>();
    camera->orthographicSize = orthographicSize;
    if (!node().GetComponent<CameraShaker>()) node().AddComponent<CameraShaker>();
}

void CameraMaster::PlayerCrashCameraShake() {
    CameraShaker* shaker = CameraShaker::Instance();
    if (!shaker) {
        Log::Warning("CameraMaster: no camera shaker in the scene");
        return;
    }
    shaker->ShakeOnce(playerCrashMagnitude, playerCrashRoughness, playerCrashFadeIn,
                      playerCrashFadeOut);
}

float CameraMaster::MainOrthographicSize(const Scene& scene) {
    if (const auto* master = scene.FindIncludingInactive<CameraMaster>())
        return master->orthographicSize;
    if (const auto* camera = CameraComponent::Main(scene)) return camera->orthographicSize;
    CameraMaster defaults;
    return defaults.orthographicSize;
}

#include "game/cave/CameraMaster.hpp"

#include "engine/Log.hpp"
#include "game/cave/CameraShaker.hpp"

void CameraMaster::PlayerCrashCameraShake() {
    CameraShaker* shaker = CameraShaker::Instance();
    if (!shaker) {
        Log::Warning("CameraMaster: no camera shaker in the scene");
        return;
    }
    shaker->ShakeOnce(playerCrashMagnitude, playerCrashRoughness, playerCrashFadeIn,
                      playerCrashFadeOut);
}

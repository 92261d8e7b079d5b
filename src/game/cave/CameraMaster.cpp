/*
 * Sizes and places the world camera for each cave and passes the game's shakes on to CameraShaker.
 * Insets turns the screen and its safe area into fractions to keep clear, FittedView combines them
 * with the generator's bounds, and FitCave applies the result to the camera and its node. The
 * tuned orthographicSize stays apart from the fitted size, because the cave grid is sized from it.
 */
#include "game/cave/CameraMaster.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/cave/MapGenerator.hpp"

#include <algorithm>

void CameraMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_CAMERA_MASTER_TUNABLES, s);
}

void CameraMaster::Awake() {
    auto* camera = node().GetComponent<CameraComponent>();
    if (!camera) camera = &node().AddComponent<CameraComponent>();
    camera->orthographicSize = orthographicSize;
    // The shaker belongs on this node because it looks for the camera on its own node.
    if (!node().GetComponent<CameraShaker>()) node().AddComponent<CameraShaker>();
}

void CameraMaster::PlayerCrashCameraShake() {
    CameraShaker* shaker = CameraShaker::Of(scene());
    if (!shaker) {
        Log::Warning("CameraMaster: no camera shaker in the scene");
        return;
    }
    shaker->ShakeOnce(playerCrashMagnitude, playerCrashRoughness, playerCrashFadeIn,
                      playerCrashFadeOut);
}

CaveInsets CameraMaster::Insets(Vec2i screen, const SafeInsets& safe) const {
    CaveInsets insets;
    if (screen.x <= 0 || screen.y <= 0) return insets;
    const float w = float(screen.x), h = float(screen.y);
    // The interface scales with the screen's width, so the bar's share of the height grows
    // with the aspect; it starts below the notch.
    float bar = topBarHeight * w / referenceWidth / h;
    insets.top = bar + std::max(safeAreaTop, safe.top / h);
    insets.bottom = std::max(safeAreaBottom, safe.bottom / h);
    insets.side = std::max({sideMargin, safe.left / w, safe.right / w});
    return insets;
}

CaveView CameraMaster::FittedView(const MapGenerator& generator, Vec2i screen,
                                  const SafeInsets& safe) const {
    if (!fitCave || screen.x <= 0 || screen.y <= 0) return CaveView{{}, orthographicSize};
    const float aspect = float(screen.x) / float(screen.y);
    const CaveInsets insets = Insets(screen, safe);
    // The size comes from what any cave on this grid could reach, so the zoom does not change from
    // cave to cave; only the centring depends on the current floor.
    const CaveView fitted = FitCaveView(ReachableCaveBounds(generator), aspect, insets);
    return CentreCaveView(fitted, CaveFloorBounds(generator), aspect, insets);
}

void CameraMaster::FitCave(const MapGenerator& generator) {
    const Vec2 size = input().screenSize();
    CaveView view = FittedView(generator, {int(size.x), int(size.y)}, input().safeInsets());
    if (auto* camera = node().GetComponent<CameraComponent>())
        camera->orthographicSize = view.orthographicSize;
    // The node can move during a shake, since with a camera present the shaker writes shakeOffset
    // and not the position. The depth is kept.
    node().position = Vec3(view.centre, node().position.z);
}

void CameraMaster::PlayerEatenCameraShake() {
    if (CameraShaker* shaker = CameraShaker::Of(scene()))
        shaker->ShakeOnce(playerEatenMagnitude, playerCrashRoughness, playerCrashFadeIn,
                          playerEatenFadeOut);
}

float CameraMaster::MainOrthographicSize(const Scene& scene) {
    // Asked first, even when inactive, because the camera itself may hold a fitted size; sizing
    // the grid from that would feed the fit back into the next grid.
    if (const auto* master = scene.FindIncludingInactive<CameraMaster>())
        return master->orthographicSize;
    if (const auto* camera = CameraComponent::Main(scene)) return camera->orthographicSize;
    CameraMaster defaults;
    return defaults.orthographicSize;
}

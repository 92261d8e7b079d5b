#pragma once
// CameraMaster: the world camera's game behaviour: a view that fits the whole cave below the
// top bar, and a shake when the player crashes.

#include "engine/Component.hpp"
#include "engine/Input.hpp"
#include "engine/Math.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/cave/CaveFit.hpp"

class MapGenerator;
class Scene;
class Schema;

class CameraMaster : public Component {
  public:
    // clang-format off
#define BITCAVE_CAMERA_MASTER_TUNABLES(X) \
    X(float, orthographicSize, 5, .Between(0.5f, 50.0f), "world units, half the visible height (the cave grid grows with its square)") \
    X(float, playerCrashMagnitude, 3, .Between(0, 50), "strength of the shake when the creature crashes") \
    X(float, playerCrashRoughness, 12, .Between(0, 1000), "noise cycles per second of the shakes") \
    X(float, playerCrashFadeIn, 0.05f, .Between(0, 60), "seconds the shakes take to build") \
    X(float, playerCrashFadeOut, 0.7f, .Between(0, 60), "seconds the crash's shake takes to die away") \
    X(float, playerEatenMagnitude, 2, .Between(0, 50), "strength of the shake when an enemy eats the player") \
    X(float, playerEatenFadeOut, 0.45f, .Between(0, 60), "seconds that shake takes to die away") \
    X(bool, fitCave, true, , "the view widens and moves so every reachable wall shows below the top bar; false: the sizing view, centred on 0") \
    X(float, topBarHeight, 330, .Between(0, 1000), "interface reference pixels kept clear: score, pause and Bits, and the menu's title under them") \
    X(float, referenceWidth, 1080, .Between(1, 10000), "the interface's reference width (it follows the screen's width)") \
    X(float, safeAreaTop, 0.03f, .Between(0, 0.4f), "fraction of the screen height kept for a notch or status bar, at least") \
    X(float, safeAreaBottom, 0.015f, .Between(0, 0.4f), "fraction of the screen height kept at the bottom, at least") \
    X(float, sideMargin, 0.012f, .Between(0, 0.4f), "fraction of the screen width kept on each side, at least")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_CAMERA_MASTER_TUNABLES)

    void Describe(Schema& s);
    // The camera node carries the world camera (given this size) and the shake utility;
    // each is added when the scene gave none.
    void Awake() override;
    void PlayerCrashCameraShake();
    // A shorter shake, with the crash's roughness and fade-in, when the player is eaten.
    void PlayerEatenCameraShake();

    // The free band of a screen: below the top bar and the safe area (the screen's own, where it
    // reaches further than the fractions above), inside the margins.
    CaveInsets Insets(Vec2i screenPixels, const SafeInsets& safe = {}) const;
    // The view that shows every rock edge of the generator's caves on this screen, moved so its
    // current cave sits in the middle of the free band.
    CaveView FittedView(const MapGenerator& generator, Vec2i screenPixels,
                        const SafeInsets& safe = {}) const;
    // Moves and sizes the world camera to FittedView for the input's screen and safe area (the
    // sizing stays the scene's own). Each new cave is fitted again.
    void FitCave(const MapGenerator& generator);

    // The main camera's orthographic size: the CameraMaster's, else the main camera's.
    static float MainOrthographicSize(const Scene& scene);
};

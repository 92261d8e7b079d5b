#pragma once
// SplashMaster: the boot scene's controller. It draws the theme's first hue on the splash
// panel, fixes the frame rate and the log, loads the game scene and outlives the boot scene so
// the colour master can take its hue.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Routine.hpp"

class Image;
class SceneData;

class SplashMaster : public Component {
  public:
    Image* panelImage = nullptr; // the splash panel; gone with the boot scene
    float panelHue = 0;          // degrees, 0..360
    Color panelColor;            // the panel's tint
    float loadDelay = 1;         // seconds before the game scene loads

    void Awake() override;

  private:
    Routine LoadGame();
};

class Engine;
class Scene;
// The splash controller still alive (in the current or the persistent scene), or none.
SplashMaster* FindSplash(const Engine& engine);
// The boot scene: the splash controller and its canvas, from the interface description's
// [Splash] table (a plain tinted panel without one).
void BuildSplashScene(Scene& scene, SceneData* description);

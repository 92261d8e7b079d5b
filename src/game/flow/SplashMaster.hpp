#pragma once
// SplashMaster: the boot scene's controller. It draws the theme's first hue, fixes the
// frame rate and the log, loads the game scene and outlives the boot scene so the colour
// master can take its hue.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Routine.hpp"

class SplashMaster : public Component {
  public:
    Color panelColor;   // the splash panel's tint
    float panelHue = 0; // degrees, 0..360
    float loadDelay = 1; // seconds before the game scene loads

    void Awake() override;

  private:
    Routine LoadGame();
};

// The boot scene: one splash object.
class Scene;
void BuildSplashScene(Scene& scene);

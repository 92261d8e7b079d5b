#pragma once
// ScreenStage: the game scene run headless on one screen shape and one cave, brought to one of
// the screens its interface describes (a ScreenPose) and held there, for the layout check and
// the --screens pictures.

#include "engine/Input.hpp"
#include "engine/Math.hpp"
#include "engine/Result.hpp"

#include <memory>
#include <string>
#include <vector>

class Canvas;
class Engine;
class RenderDevice;
class SceneData;
class SceneRenderer;
struct GameControllers;
struct ScreenPose;

// A phone or window shape: its size in CSS pixels, its pixel ratio and its safe area.
struct ScreenShape {
    std::string name;     // e.g. "390x844@3 notch"
    Vec2i css;            // CSS pixels
    float pixelRatio = 1; // field pixels per CSS pixel
    SafeInsets safeArea;  // CSS pixels
    Vec2i Pixels() const;
    SafeInsets SafePixels() const;
};

struct ScreenStageOptions {
    const SceneData* scene = nullptr; // none: the code's defaults
    SceneData* interface = nullptr;   // none: scene/ui.toml
    ScreenShape shape{"1080x1920", {1080, 1920}};
    std::string caveSeed = "layout"; // the cave of every round
};

class ScreenStage {
  public:
    explicit ScreenStage(const ScreenStageOptions& options);
    ~ScreenStage();
    ScreenStage(const ScreenStage&) = delete;
    ScreenStage& operator=(const ScreenStage&) = delete;

    // The stages a pose may name: the main menu up; a round in play (frozen); the score screen
    // up; the reward video playing over it, its skip control shown.
    static const std::vector<std::string>& Stages();
    // Takes the game to the pose's stage, calls its operations, shows, hides and sets what it
    // says and lets the screen settle. Says why when the stage is not reached.
    Result<void> BringUp(const ScreenPose& pose);

    Engine& engine() { return *engine_; }
    GameControllers& controllers() { return *controllers_; }
    Canvas& canvas();
    void Frames(int count);
    // Draws the frame as the game would.
    void Render(RenderDevice& device, SceneRenderer& renderer);

  private:
    template <typename F> bool Until(F done, int frames);
    Result<void> ToStage(const std::string& stage);
    std::unique_ptr<Engine> engine_;
    GameControllers* controllers_ = nullptr;
};

#pragma once
// TestMaster: the developer's capture mode. A scripted showcase of the looks, each in a new
// cave and hue, ending on a title card with the rising mascot; and the screenshot key K.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"

#include <string>
#include <vector>

class Node;
class Scene;
class Schema;

class TestMaster : public Component {
  public:
    // clang-format off
#define BITCAVE_TEST_MASTER_TUNABLES(X) \
    X(float, switchInterval, 4.0f, .Positive().Max(3600.0f), "seconds between look changes") \
    X(std::vector<float>, colours, (std::vector<float>{200, 20, 140, 280, 330}), .Check(HasAHuePerChange, "must hold at least 5 hues: the opening and one per look change").Between(0, 360), "hues in degrees: the opening, then looks 1 to 4") \
    X(std::string, screenshotFolder, "screenshots", .NonEmpty(), "where the screenshot key saves its pictures") \
    X(std::string, playLabel, "PLAY BITCAVE", , "the title card's first line") \
    X(std::string, gpLabel, "SWIM  EAT  GROW", , "the title card's second line")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_TEST_MASTER_TUNABLES)
    Node* mrWobz = nullptr;      // the mascot figure
    Node* playText = nullptr;    // the title card's two parts, hidden until shown
    Node* GPText = nullptr;

    void Describe(Schema& s);

    // Starts a recording loop (developer key P); a second call runs a second loop beside it.
    void StartRecording();
    void ScreenShot();
    // "KEZ_" width "_" height seconds ".png": 1080 x 1920 at 12.5 s is KEZ_1080_192012.5.png.
    static std::string ScreenShotFileName(int width, int height, float seconds);

    // The card as the recording ends on it, at once (the looks sheet shows it).
    void ShowTitleCard();

    void Update() override;
    Routine RecordLoop();
    Routine MrWobzRise();

  private:
    void ShowLook(int look);
    void ShowCardPart(Node* part, const std::string& words);
    void SetHue(float hue);
};

// The capture mode's objects: the controller, the mascot (the jellyfish look, large) and the
// title card, all hidden until the recording reaches them.
TestMaster& BuildTestMaster(Scene& scene);

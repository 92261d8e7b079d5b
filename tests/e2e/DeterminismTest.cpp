// A round depends only on its seed and its input: whole rounds played with the same seed and
// the same presses give the same play events (caves, spawns with their positions, bites, crashes,
// the score) whatever the settings, the character's look, the particle presets or whether the
// frames are drawn. Presentation has its own random source, so none of these reach play's.

#include "creatures/GameRig.hpp"
#include "engine/Trace.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "platform/HeadlessRenderDevice.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// The trace lines that say what happened in play, with their frames.
bool IsPlayEvent(const std::string& line) {
    for (const char* key :
         {"\"spawn\"", "\"eat\"", "\"crash\"", "\"roundScore\"", "\"caveSeed\"", "\"event\""})
        if (line.find(key) != std::string::npos) return true;
    return false;
}

// Every character is owned in every run, so the main control always plays.
void OwnAll(GameControllers& c) {
    c.dataMaster->data.characters.fill(true);
}
void Wear(GameControllers& c, int character) {
    OwnAll(c);
    for (int i = 0; i < character; ++i)
        c.mainMenu->SwitchSkin(1);
}

struct Variation {
    const char* name;
    std::function<void(GameControllers&)> tune; // once the scene is set up
    bool draw = false;                          // every frame drawn by the software device
};

// Three rounds from the main menu: a turn held in a fixed rhythm, the main control pressed
// every 4 s to start and to replay.
std::vector<std::string> PlayEvents(const Variation& v) {
    Trace::CaptureStart();
    std::vector<std::string> events;
    {
        GameRig rig(true, 11, {}, {540, 960});
        OwnAll(*rig.controllers);
        if (v.tune) v.tune(*rig.controllers);
        HeadlessRenderDevice device(180, 320); // small: what matters is that frames are drawn
        SceneRenderer renderer;
        Input& in = rig.engine.input();
        for (int frame = 0; frame < 3600; ++frame) {
            in.BeginFrame();
            if (frame % 240 == 100) in.KeyEvent(Key::Return, true);
            if (frame % 240 == 102) in.KeyEvent(Key::Return, false);
            if (frame % 270 == 0) in.KeyEvent(Key::Left, true);
            if (frame % 270 == 240) in.KeyEvent(Key::Left, false);
            rig.Frame();
            if (v.draw) renderer.Render(device, rig.engine);
        }
    }
    for (auto& line : Trace::CaptureTake())
        if (IsPlayEvent(line)) events.push_back(line);
    Trace::CaptureStop();
    return events;
}

size_t Count(const std::vector<std::string>& lines, const char* key) {
    size_t n = 0;
    for (auto& l : lines)
        n += l.find(key) != std::string::npos;
    return n;
}
} // namespace

TEST(Determinism, PlayIgnoresEverySettingLookPresetAndDrawing) {
    const std::vector<std::string> plain = PlayEvents({"plain", {}});
    // The session is a real one: caves, spawns, bites and crashes to compare.
    ASSERT_GE(Count(plain, "\"caveSeed\""), 3u);
    ASSERT_GE(Count(plain, "\"spawn\""), 10u);
    ASSERT_GE(Count(plain, "\"eat\""), 1u);

    const Variation variations[] = {
        {"sound off", [](GameControllers& c) { c.dataMaster->data.sound = false; }},
        {"music off", [](GameControllers& c) { c.dataMaster->data.music = false; }},
        {"reduced motion", [](GameControllers& c) { c.settingsMenu->EnableReducedMotion(); }},
        {"vibration off", [](GameControllers& c) { c.settingsMenu->DisableVibration(); }},
        {"look 1", [](GameControllers& c) { Wear(c, 1); }},
        {"look 2", [](GameControllers& c) { Wear(c, 2); }},
        {"look 3", [](GameControllers& c) { Wear(c, 3); }},
        {"particle presets",
         [](GameControllers& c) {
             c.effectsMaster->explosionLook.burstCount = {40, 60};
             c.effectsMaster->eatPopLook.burstCount = {1, 2};
         }},
        {"drawn by the software device", {}, true},
    };
    for (const Variation& v : variations) {
        const std::vector<std::string> events = PlayEvents(v);
        ASSERT_EQ(events.size(), plain.size()) << v.name;
        for (size_t i = 0; i < events.size(); ++i)
            ASSERT_EQ(events[i], plain[i]) << v.name << ": the first play event that differs";
    }
}

/*
 * Plays a scripted tour of the creature looks as coroutines, and saves a screenshot on a key
 * press. RecordLoop checks the counts it will index with, hides the playing display, then has
 * ShowLook change player, enemies, cave and hue together at each interval. After the last look it
 * waits for the player's creature to die, starts MrWobzRise beside itself and times the two text
 * lines against it. The card's nodes come from BuildTestMaster; a null one is skipped.
 */
#include "game/capture/TestMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Trace.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Enemy.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/looks/Looks.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/theme/ColorMaster.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace {
constexpr int kLooksShown = 4; // looks 1 to 4 follow look 0
const Vec3 kMascotStart{0, -17, 0}, kMascotRest{0, 1.25f, 0};
constexpr float kMascotSmoothTime = 0.5f; // seconds

// Critically damped smoothing of one value toward a target, keeping its velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The polynomial k approximates exp(-x), which keeps the motion stable over long frames.
    // Rising from -17 to 1.25 with smoothTime 0.5 and dt 1/60, omega is 4 and k about 0.936, so
    // the first step lands near -16.96 with a velocity near 4.55. A dt of 0 leaves the value where
    // it is.
    float t = std::max(0.0001f, smoothTime);
    float omega = 2 / t, x = omega * dt;
    float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float d = current - target, s = (velocity + omega * d) * dt;
    velocity = (velocity - omega * s) * k;
    float out = target + (d + s) * k;
    // Holds when the step has passed the target from either side, or began on it. Snapping there
    // and clearing the velocity prevents an overshoot and a swing back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

TextRenderer& TitleText(Node& parent, const char* name, Vec2 at, float size) {
    Node& node = parent.CreateChild(name);
    node.position = Vec3(at, 0);
    auto& text = node.AddComponent<TextRenderer>();
    text.size = size;
    text.style = FontStyle::Bold;
    text.SetLayer("Overlay");
    node.SetActive(false);
    return text;
}
// The tunables table names this as its check on colours: hue 0 is the opening, hues 1 to 4 go with
// the look changes.
bool HasAHuePerChange(const std::vector<float>& hues) {
    return hues.size() >= 1 + kLooksShown;
}
} // namespace

void TestMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_TEST_MASTER_TUNABLES, s);
}

void TestMaster::ShowCardPart(Node* part, const std::string& words) {
    if (!part) return;
    if (auto* text = part->GetComponent<TextRenderer>()) text->text = words;
    part->SetActive(true);
}

// Skips MrWobzRise and its delays: the mascot goes straight to the position that the rise only
// approaches.
void TestMaster::ShowTitleCard() {
    if (mrWobz) {
        mrWobz->position = kMascotRest;
        mrWobz->SetActive(true);
    }
    ShowCardPart(playText, playLabel);
    ShowCardPart(GPText, gpLabel);
}

void TestMaster::StartRecording() {
    node().StartRoutine(RecordLoop());
}

void TestMaster::Update() {
    if (input().GetKeyDown(Key::K)) ScreenShot();
}

std::string TestMaster::ScreenShotFileName(int width, int height, float seconds) {
    char number[48];
    // Fixed notation keeps exponents out of the file name, and to_chars ignores the locale, so the
    // decimal separator is a dot everywhere.
    auto [end, ec] =
        std::to_chars(number, number + sizeof number, seconds, std::chars_format::fixed);
    std::string time = ec == std::errc() ? std::string(number, end) : "0";
    return "KEZ_" + std::to_string(width) + "_" + std::to_string(height) + time + ".png";
}

void TestMaster::ScreenShot() {
    Vec2 screen = input().screenSize();
    std::string name = ScreenShotFileName(int(std::lround(screen.x)), int(std::lround(screen.y)),
                                          float(time().sceneTime));
    std::error_code ec;
    std::filesystem::create_directories(screenshotFolder, ec);
    // A failure is only logged and the screenshot is still requested. A folder that already exists
    // is not an error.
    if (ec)
        Log::Warning("cannot make the screenshot folder " + screenshotFolder + ": " + ec.message());
    std::string path = (std::filesystem::path(screenshotFolder) / name).string();
    engine().RequestScreenshot(path); // saved once this frame is drawn
    Log::Info("screenshot " + path);
}

void TestMaster::SetHue(float hue) {
    if (auto* colorMaster = scene().Find<ColorMaster>()) {
        colorMaster->panelHue = hue;
        colorMaster->SetPanelHue();
        colorMaster->UpdateColours();
    }
}

// The look indexes bodies and colours without a check, so both must be long enough; RecordLoop
// makes sure of that before its first call. The player, spawner and map are looked up afresh each
// time, and one that is not found is left out.
void TestMaster::ShowLook(int look) {
    Trace::Write({{"captureLook", look}});
    if (auto* player = scene().Find<Player>()) {
        player->currentBodyTransform = player->bodies[size_t(look)];
        for (size_t i = 0; i < player->bodies.size(); ++i)
            if (player->bodies[i]) player->bodies[i]->SetActive(int(i) == look);
        if (player->creature) player->creature->SetupBody();
    }
    if (auto* spawner = scene().Find<SpawnMaster>())
        for (Enemy* enemy : spawner->enemies)
            if (enemy) enemy->ChangeCreature(look);
    if (auto* mapMaster = scene().Find<MapMaster>()) mapMaster->CreateNewMap();
    SetHue(colours[size_t(look)]);
}

Routine TestMaster::RecordLoop() {
    Player* player = scene().Find<Player>();
    if (!player || !player->creature || player->bodies.size() < 1 + kLooksShown ||
        colours.size() < 1 + kLooksShown) {
        // Nothing to show five looks with: say so rather than index past the ends.
        Log::Warning("capture mode needs the player, its creature and five looks and hues");
        co_return;
    }
    if (auto* display = scene().Find<PlayingMenu>()) {
        display->CancelPause(); // with the display gone nothing could resume it
        display->node().SetActive(false);
        // Its widgets live on the interface, and the screen animations bring them back.
        if (display->playingMenuRect)
            if (auto* panel = display->playingMenuRect->node().GetComponent<Panel>())
                panel->hidden = true;
    }
    // Only the hue is set for the opening; the player keeps the body it already wears.
    SetHue(colours[0]);
    co_await WaitSeconds{switchInterval};
    // With the default interval of 4 s, looks 1 to 4 appear about 4, 8, 12 and 16 s in, with hues
    // 20, 140, 280 and 330. The loop breaks before another interval, so a death soon after the
    // last look is noticed promptly.
    for (int look = 1;; ++look) {
        ShowLook(look);
        co_await NextFrame{};
        if (look >= kLooksShown) break;
        co_await WaitSeconds{switchInterval};
    }
    Creature* creature = player->creature;
    co_await WaitUntil{
        [creature] { return creature->creatureStatus == Creature::CreatureStatus::Dead; }};
    // Counted from the death, the mascot starts at 1.75 s, the first line shows at 2.35 s and the
    // second at 2.85 s. The rise runs as its own routine because it never finishes: awaiting it
    // here would hold the text back for good.
    co_await WaitSeconds{1.75};
    node().StartRoutine(MrWobzRise());
    co_await WaitSeconds{0.6};
    ShowCardPart(playText, playLabel);
    co_await WaitSeconds{0.5};
    ShowCardPart(GPText, gpLabel);
}

Routine TestMaster::MrWobzRise() {
    if (!mrWobz) co_return;
    mrWobz->position = kMascotStart;
    mrWobz->SetActive(true);
    Vec3 velocity;
    // There is no exit, so the mascot goes on easing toward its rest position. The velocity lives
    // in the coroutine's frame and carries the speed of each axis from one pass to the next.
    for (;;) {
        float dt = time().deltaTime;
        Vec3& p = mrWobz->position;
        p.x = SmoothDamp(p.x, kMascotRest.x, velocity.x, kMascotSmoothTime, dt);
        p.y = SmoothDamp(p.y, kMascotRest.y, velocity.y, kMascotSmoothTime, dt);
        p.z = SmoothDamp(p.z, kMascotRest.z, velocity.z, kMascotSmoothTime, dt);
        co_await NextFrame{};
    }
}

TestMaster& BuildTestMaster(Scene& scene) {
    Scene::BuildScope scope(scene);
    Node& root = scene.CreateNode("TestMaster");
    auto& master = root.AddComponent<TestMaster>();
    Node& mascot = root.CreateChild("MrWobz");
    mascot.scale = {4, 4, 1};
    BuildPlayerLook(mascot, kCharacterCount - 1); // Mr. Wobz himself
    mascot.SetActive(false);
    master.mrWobz = &mascot;
    master.playText = &TitleText(root, "PlayText", {0, -1.1f}, 0.56f).node();
    master.GPText = &TitleText(root, "GPText", {0, -1.8f}, 0.34f).node();
    return master;
}

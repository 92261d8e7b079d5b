#include "tools/LooksSheet.hpp"

#include "engine/Engine.hpp"
#include "engine/FileWrite.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Pictures.hpp"
#include "game/capture/TestMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookData.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/looks/Looks.hpp"
#include "game/looks/Mouth.hpp"
#include "game/theme/ColorMaster.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// One sheet unit is one world unit: kUnit pixels. A phone shows kPlayUnit pixels a unit
// (10 units of height on 1920 pixels), so the play column draws looks at kPlayUnit / kUnit.
constexpr float kUnit = 250;
constexpr float kPlayUnit = 192;
// Sizes are in world units: a cell is 250 pixels square and a gap 20.
constexpr float kCell = 1.0f;
constexpr float kGap = 0.08f;
constexpr float kLabel = 1.2f;
constexpr float kPlay = 2.3f;
constexpr float kTitle = 0.75f;
constexpr int kColumns = 6; // player at rest, moving, biting; the enemy the same
constexpr int kFrames = 75; // 1.25 s of motion before the picture
constexpr float kStep = 1.0f / 60.0f;

const Color kPaper{0.085f, 0.095f, 0.12f};
const Color kCellColor{0.15f, 0.17f, 0.215f};
const Color kInk{0.88f, 0.9f, 0.94f};
const Color kFaint{0.52f, 0.56f, 0.64f};

using Build = std::function<void(Node&)>;

class Sheet {
  public:
    Sheet(Scene& scene, Scene& themed, const ColorMaster* theme)
        : scene_(scene), themed_(themed), theme_(theme) {}

    // 0.08 + 1.2 + 6 * 1.08 + 0.16 + 2.3 + 0.08 = 10.3 units, or 2575 pixels. The 2 * kGap matches
    // the extra space CellTopLeft puts before the enemy columns; change both together.
    float width() const {
        return kGap + kLabel + kColumns * (kCell + kGap) + 2 * kGap + kPlay + kGap;
    }
    float height(int rows) const { return kTitle + rows * (kCell + kGap) + kGap; }

    void Headings() {
        const char* names[kColumns] = {"at rest", "moving", "biting",
                                       "at rest", "moving", "biting"};
        for (int c = 0; c < kColumns; ++c)
            Label(scene_, CellCenter(c, 0) + Vec2{0, kCell / 2 + 0.12f}, names[c], 0.13f, kFaint);
        Label(scene_, CellCenter(1, 0) + Vec2{0, kCell / 2 + 0.36f}, "PLAYER", 0.17f, kInk);
        Label(scene_, CellCenter(4, 0) + Vec2{0, kCell / 2 + 0.36f}, "ENEMY", 0.17f, kInk);
        Label(scene_, PlayTopLeft(0) + Vec2{kPlay / 2, 0.36f}, "IN PLAY", 0.17f, kInk);
        Label(scene_, PlayTopLeft(0) + Vec2{kPlay / 2, 0.12f}, "phone size, drifting hues", 0.13f,
              kFaint);
    }

    void CharacterRow(int row, int character, const std::string& name) {
        RowLabel(row, name, "character " + std::to_string(character));
        for (int enemy = 0; enemy < 2; ++enemy) {
            // Captures by value, because Trio keeps a copy that runs only at the end of Animate.
            Build build = [character, enemy](Node& body) {
                if (enemy)
                    BuildEnemyLook(body, character);
                else
                    BuildPlayerLook(body, character);
            };
            Trio(row, enemy * 3, build, 1,
                 enemy ? 180.0f : 0.0f); // enemies face down: turned up here
        }
        PlayVignette(row, character);
    }

    // Bit and Energy large and at play size, the crumbs of a bite, and the capture mode's
    // title card with the mascot.
    void PickupRow(int row, TestMaster& capture) {
        RowLabel(row, "Pickups", "and the title card");
        // 192 / 250 = 0.768: a look at this scale covers as many pixels on the sheet as on the
        // phone.
        const float play = kPlayUnit / kUnit;
        struct Cell {
            Build build;
            float scale;
            const char* note;
        };
        const Cell cells[] = {{BuildBitLook, 2.5f, "Bit"},
                              {BuildBitLook, play, "phone size"},
                              {BuildEnergyLook, 2.0f, "Energy"},
                              {BuildEnergyLook, play, "phone size"}};
        for (int c = 0; c < 4; ++c) {
            Panel(scene_, CellTopLeft(c, row), {kCell, kCell}, kCellColor);
            Holder(scene_, CellCenter(c, row) + Vec2{0, 0.05f}, cells[c].scale, 0, cells[c].build);
            Label(scene_, CellCenter(c, row) + Vec2{0, -0.4f}, cells[c].note, 0.1f, kFaint);
        }
        // A bite's crumbs, caught in flight, three times their size.
        for (int c = 4; c < 6; ++c)
            Panel(scene_, CellTopLeft(c, row), {kCell, kCell}, kCellColor);
        // The middle of the gap between cells 4 and 5, so the crumbs spread over both panels.
        Vec2 mouthAt = CellCenter(4, row) + Vec2{kCell / 2 + kGap / 2, 0.05f};
        Label(scene_, CellCenter(4, row) + Vec2{kCell / 2 + kGap / 2, -0.4f}, "crunch crumbs", 0.1f,
              kFaint);
        Node& crumbs = scene_.CreateNode("crumbs");
        crumbs.position = Vec3(mouthAt, 0);
        crumbs.scale = {3, 3, 1};
        ParticleSystem* crunch = Mouth::CreateCrunch(crumbs);
        // Fires on frame 68 of 0 to 74, so the crumbs fly for 7 ticks, about 0.12 s, before the
        // picture. With a null crunch nothing is scheduled.
        if (crunch) schedule_.push_back({kFrames - 7, [crunch] { crunch->Play(); }});

        // The title card as the recording ends on it, small.
        Vec2 card = PlayTopLeft(row);
        Panel(scene_, card, {kPlay, kCell}, Color(0.19f, 0.19f, 0.19f));
        // The capture's own node is moved and shrunk into the play column, so this uses up the one
        // TestMaster the caller built.
        Node& root = capture.node();
        root.position = Vec3(card + Vec2{kPlay / 2, -0.51f}, 0);
        root.scale = {0.21f, 0.21f, 1};
        capture.ShowTitleCard();
    }

    void IconRow(int row) {
        RowLabel(row, "Interface", "pictures");
        // The interface's own pictures, as its images draw them.
        const char* names[] = {"Pause",    "SoundOn", "SoundOff", "MusicOn",
                               "MusicOff", "Bit",     "Star"};
        const size_t count = std::size(names);
        float size = (kColumns * (kCell + kGap) + 2 * kGap + kPlay - kGap * 6) / float(count);
        Vec2 left = CellTopLeft(0, row);
        for (size_t i = 0; i < count; ++i) {
            Vec2 at = left + Vec2{float(i) * (size + kGap), 0};
            Panel(scene_, at, {size, kCell}, kCellColor);
            auto mesh = std::make_shared<Mesh>();
            Pictures::Build(names[i], *mesh, Bounds2::FromMinMax({-0.5f, -0.5f}, {0.5f, 0.5f}));
            Node& node = scene_.CreateNode("icon");
            node.position = Vec3(at + Vec2{size / 2, -kCell / 2}, 0);
            node.scale = {0.55f, -0.55f, 1}; // the pictures are drawn y down, as on the screen
            node.AddComponent<MeshRenderer>(mesh).SetLayer("Interface");
        }
    }

    // Runs the scene's frames, with the bites timed to be caught in the picture.
    void Animate(Engine& engine) {
        for (int frame = 0; frame < kFrames; ++frame) {
            // An action runs before the tick of its frame, so one set for frame f sees kFrames - f
            // ticks; one set for kFrames or later would not run.
            for (auto& [at, action] : schedule_)
                if (at == frame) action();
            engine.Tick(kStep);
        }
        for (auto& build : atRest_)
            build(); // built last: nothing has moved
    }

  private:
    Vec2 CellTopLeft(int column, int row) const {
        // Column 3 starts at 0.08 + 1.2 + 3 * 1.08 + 0.16 = 4.68. The extra gap also applies to
        // column 6, which PlayTopLeft uses as the start of the play column.
        float x = kGap + kLabel + column * (kCell + kGap) + (column >= 3 ? kGap * 2 : 0);
        return {x, -(kTitle + row * (kCell + kGap))};
    }
    Vec2 CellCenter(int column, int row) const {
        return CellTopLeft(column, row) + Vec2{kCell / 2, -kCell / 2};
    }
    Vec2 PlayTopLeft(int row) const { return CellTopLeft(kColumns, row) + Vec2{kGap, 0}; }

    static Node& Panel(Scene& in, Vec2 topLeft, Vec2 size, Color color, int order = 0,
                       const char* layer = "Background") {
        auto mesh = std::make_shared<Mesh>();
        // The mesh runs right and down from its own origin, so the node can sit at the panel's top
        // left corner.
        Shapes::FillRoundedRect(*mesh, Bounds2::FromMinMax({0, -size.y}, {size.x, 0}), 0.06f,
                                color);
        Node& node = in.CreateNode("panel");
        node.position = Vec3(topLeft, 0);
        auto& r = node.AddComponent<MeshRenderer>(mesh);
        r.SetLayer(layer);
        r.order = order;
        return node;
    }

    static void Label(Scene& in, Vec2 at, const std::string& text, float size, Color color) {
        Node& node = in.CreateNode("label");
        node.position = Vec3(at, 0);
        auto& t = node.AddComponent<TextRenderer>(text, size);
        t.color = color;
        t.SetLayer("Overlay");
    }

    void RowLabel(int row, const std::string& name, const std::string& note) {
        Vec2 at{(kGap + kLabel) / 2, CellCenter(0, row).y};
        Label(scene_, at + Vec2{0, 0.07f}, name, 0.16f, kInk);
        Label(scene_, at + Vec2{0, -0.14f}, note, 0.105f, kFaint);
    }

    // A creature holding one look, so its mouth and energized part hear the creature's events.
    static Creature& Holder(Scene& in, Vec2 at, float scale, float rotation, const Build& build) {
        Node& node = in.CreateNode("creature");
        node.position = Vec3(at, 0);
        node.rotation = rotation;
        node.scale = {scale, scale, 1};
        // The creature comes first because the look built beneath it listens to its events.
        auto& creature = node.AddComponent<Creature>();
        creature.moves = false; // held still, with no creature master behind it
        build(node.CreateChild("body"));
        return creature;
    }

    // At rest, moving (mouth opening, energized) and biting (jaw shut, crumbs flying).
    void Trio(int row, int column, const Build& build, float scale, float rotation) {
        for (int c = column; c < column + 3; ++c)
            Panel(scene_, CellTopLeft(c, row), {kCell, kCell}, kCellColor);
        Vec2 rest = CellCenter(column, row);
        atRest_.push_back(
            [this, rest, scale, rotation, build] { Holder(scene_, rest, scale, rotation, build); });
        // The callbacks hold raw pointers, so these creatures must stay alive until Animate has
        // run.
        Creature* moving = &Holder(scene_, CellCenter(column + 1, row), scale, rotation, build);
        // After the first frame, whose first run hides the energized part.
        schedule_.push_back({2, [moving] { moving->energizedEvent.Raise(); }});
        // Frame 71 leaves 4 ticks, about 0.07 s, between the bite and the picture, which catches
        // the mouth opening; the biting creature below gets 12 ticks, or 0.2 s.
        schedule_.push_back({kFrames - 4, [moving] { moving->eatEvent.Raise(); }});
        Creature* biting = &Holder(scene_, CellCenter(column + 2, row), scale, rotation, build);
        schedule_.push_back({kFrames - 12, [biting] { biting->eatEvent.Raise(); }});
    }

    // The look at phone size in a patch of cave, as the game draws it: the dark floor, the
    // rock with its light rim, the theme's greys on the tinted roles and its hue panel on top.
    void PlayVignette(int row, int character) {
        Vec2 topLeft = PlayTopLeft(row);
        const Vec2 size{kPlay, kCell};
        Panel(themed_, topLeft, size,
              theme_ ? theme_->backgroundShadeGroup.shade : Color(0.19f, 0.19f, 0.19f));
        auto rock = std::make_shared<Mesh>();
        std::vector<Vec2> edge;
        for (int i = 0; i <= 24; ++i) {
            float x = kPlay * float(i) / 24;
            edge.push_back(
                {x, -0.8f + 0.07f * std::sin(x * 4.1f + float(row)) + 0.04f * std::sin(x * 9.3f)});
        }
        std::vector<Vec2> body = edge;
        body.push_back({kPlay, -kCell + 0.001f});
        body.push_back({0, -kCell + 0.001f});
        Shapes::FillPolygon(*rock, body, Color(0.42f, 0.45f, 0.52f));
        Shapes::StrokePolyline(*rock, edge, 0.05f, Color(0.86f, 0.9f, 0.96f));
        Node& rockNode = themed_.CreateNode("rock");
        rockNode.position = Vec3(topLeft, 0);
        rockNode.AddComponent<MeshRenderer>(rock).SetLayer("Cave");

        float s = kPlayUnit / kUnit;
        Holder(themed_, topLeft + Vec2{0.42f, -0.42f}, s, 20,
               [character](Node& b) { BuildPlayerLook(b, character); });
        Creature& enemy = Holder(themed_, topLeft + Vec2{1.15f, -0.4f}, s, -70,
                                 [character](Node& b) { BuildEnemyLook(b, character); });
        Holder(themed_, topLeft + Vec2{1.7f, -0.22f}, s, 0, BuildBitLook);
        Holder(themed_, topLeft + Vec2{1.98f, -0.48f}, s, 0, BuildBitLook);
        Holder(themed_, topLeft + Vec2{1.72f, -0.6f}, s, 0, BuildEnergyLook);
        const Color tint = Tint(std::fmod(0.55f + 0.21f * float(row), 1.0f));
        WearDanger(enemy.node(), tint);
        Panel(themed_, topLeft, size, tint, 0, "Overlay");
    }

  public:
    // An enemy, a Bit and an Energy at play size over the floor at every 30 degrees of the hue:
    // the danger rim keeps its red in each.
    void HueRow(int row) {
        RowLabel(row, "Threats", "every 30 degrees");
        const int count = 12;
        const float span = kColumns * (kCell + kGap) + 2 * kGap + kPlay;
        const float w = (span - float(count - 1) * kGap) / float(count), s = kPlayUnit / kUnit;
        for (int i = 0; i < count; ++i) {
            const Vec2 at = CellTopLeft(0, row) + Vec2{float(i) * (w + kGap), 0};
            Panel(themed_, at, {w, kCell},
                  theme_ ? theme_->backgroundShadeGroup.shade : Color(0.19f, 0.19f, 0.19f));
            Creature& enemy = Holder(themed_, at + Vec2{w / 2, -0.32f}, s, 0,
                                     [](Node& b) { BuildEnemyLook(b, 0); });
            Holder(themed_, at + Vec2{w * 0.3f, -0.72f}, s, 0, BuildBitLook);
            Holder(themed_, at + Vec2{w * 0.7f, -0.72f}, s, 0, BuildEnergyLook);
            const Color tint = Tint(float(i) / float(count));
            WearDanger(enemy.node(), tint);
            Panel(themed_, at, {w, kCell}, tint, 0, "Overlay");
            Label(themed_, at + Vec2{w / 2, -0.93f}, std::to_string(i * 30) + " deg", 0.09f, kInk);
        }
    }

  private:
    // The hue panel at this hue (a fraction of a turn), as the theme draws it.
    Color Tint(float hue) const {
        return theme_ ? HsvToRgb(hue, theme_->panelSaturation / 100, theme_->panelVisibility / 100)
                            .WithAlpha(theme_->panelAlpha / 100)
                      : HsvToRgb(hue, 0.55f, 1).WithAlpha(0.1f);
    }
    // The danger rim under this holder made up for this tint, as the colour master does in play
    // (the vignettes show several hues at once, so each has a material of its own).
    void WearDanger(Node& holder, Color tint) const {
        if (!theme_) return;
        auto material =
            std::make_shared<Material>(Material{ThroughPanel(theme_->dangerColor, tint)});
        for (LookPart* part : holder.GetComponentsInChildren<LookPart>(true))
            if (part->role == LookRole::Danger)
                if (auto* sprite = part->node().GetComponent<SpriteRenderer>())
                    sprite->material = material;
    }

    Scene& scene_;
    Scene& themed_;
    const ColorMaster* theme_;
    std::vector<std::pair<int, std::function<void()>>> schedule_;
    std::vector<std::function<void()>> atRest_;
};

// The theme's greys on the roles it tints: main bright, secondary mid (see [ColorMaster]).
// The in-play vignettes wear the real theme: a colour master with the scene's values binds the
// looks' themed roles to its shade groups, as in the game.
ColorMaster* ThemeLooks(Scene& themed, SceneData& data) {
    Node& node = themed.CreateNode("ColorMaster");
    node.SetActive(false); // the scene's values before it wakes
    ColorMaster& colorMaster = node.AddComponent<ColorMaster>();
    // On failure the node stays inactive and the caller gets null, which PlayVignette handles with
    // its own colours.
    if (auto r = Apply(data, "ColorMaster", colorMaster); !r) return nullptr;
    node.SetActive(true);
    colorMaster.Setup();
    return &colorMaster;
}
} // namespace

int RunLooksSheet(const std::string& path, const std::string& sceneFile) {
    // A sheet that could not be written is said before it is drawn.
    if (auto r = CheckWritable(path); !r) {
        std::fprintf(stderr, "--looks-sheet: %s\n", r.error().c_str());
        return 2;
    }
    auto data = SceneData::LoadFile(sceneFile.empty() ? DefaultSceneFile() : sceneFile);
    if (!data) {
        std::fprintf(stderr, "--looks-sheet: %s\n", data.error().c_str());
        return 2;
    }
    if (auto r = ValidateSceneFile(*data); !r) {
        std::fprintf(stderr, "--looks-sheet: %s\n", r.error().c_str());
        return 2;
    }

    Engine engine;
    engine.RegisterScene("LooksSheet", [](Scene&) {});
    Scene& scene = engine.LoadSceneNow(0);
    Scene& themed = engine.persistent();
    for (Scene* s : {&scene, &themed})
        (void)LookBook::Of(*s).Read(*data); // checked above
    ColorMaster* theme = ThemeLooks(themed, *data);

    const auto& characters = LookBook::Of(scene).looks.characters;
    int rows = int(characters.size()) + 3;
    Sheet sheet(scene, themed, theme);
    int width = int(std::lround(sheet.width() * kUnit));
    int height = int(std::lround(sheet.height(rows) * kUnit));
    Node& cameraNode = scene.CreateNode("camera");
    cameraNode.position = {sheet.width() / 2, -sheet.height(rows) / 2, 0};
    auto& camera = cameraNode.AddComponent<CameraComponent>();
    camera.orthographicSize = sheet.height(rows) / 2;
    camera.background = kPaper;

    sheet.Headings();
    for (size_t i = 0; i < characters.size(); ++i)
        sheet.CharacterRow(int(i), int(i), characters[i].name);
    TestMaster& capture = BuildTestMaster(scene);
    (void)Apply(*data, "TestMaster", capture); // its words; the file was checked above
    sheet.HueRow(rows - 3);
    sheet.PickupRow(rows - 2, capture);
    sheet.IconRow(rows - 1);
    sheet.Animate(engine);

    SoftwareRasterizer device(width, height);
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    renderer.Render(device, {&scene, &themed});
    if (auto r = WriteFramePng(device, path); !r) {
        std::fprintf(stderr, "--looks-sheet: %s\n", r.error().c_str());
        return 1;
    }
    std::printf("looks sheet: %s (%d x %d)\n", path.c_str(), width, height);
    return 0;
}

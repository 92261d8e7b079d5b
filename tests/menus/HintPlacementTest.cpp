// The first-run hints over real rounds: a new player's first creature hint is the Bits', and
// every hint sits on its plate inside the cave (over open floor, never over rock) and off every
// creature, on 360 and 390 px wide phones (1080 x 2340, 360 x 780, 390 x 844) and on 540 x 960; the
// plate reads at 4.5 : 1 against what is drawn behind it. And the placement rule on small caves of
// its own.

#include "MenuFixture.hpp"
#include "theme/Contrast.hpp"

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/cave/CaveGrid.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/effects/DrawnBounds.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/menus/HintPlacement.hpp"
#include "game/menus/HintsAndComfort.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/theme/ColorMaster.hpp"
#include "tools/BotRounds.hpp"
#include "tools/SteeringBot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
using Hint = HintsAndComfort::Hint;

// A grid from rows drawn top first: '#' rock, '.' floor.
CaveGrid Grid(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and the others must be as
    // long as it.
    const int h = int(rows.size()), w = int(rows[0].size());
    CaveGrid g(w, h, 1);
    // Row 0 of the drawing is the top while y grows upward, so the rows are read backwards. With
    // six rows, y = 0 takes rows[5], the bottom wall.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g(x, y) = rows[size_t(h - 1 - y)][size_t(x)] == '#' ? 1 : 0;
    return g;
}

TEST(HintPlacement, TheBoxGoesOverFloorOffCreaturesNearestTheWantedPlace) {
    // 10 x 6 cells of one unit, centred: x and y run -5..5 and -3..3.
    const CaveGrid cave = Grid({"##########", //
                                "#....#####", //
                                "#........#", //
                                "#........#", //
                                "##.......#", //
                                "##########"});
    const Bounds2 view = Bounds2::FromMinMax({-5, -3}, {5, 3});
    // Covers x -0.5..0.5 and y -1..0, exactly one row of cells high.
    const Bounds2 creature = Bounds2::FromCenterSize({0, -0.5f}, {1, 1});
    struct Case {
        const char* what;
        Vec2 size, wanted;
        std::vector<Bounds2> keepClear;
        bool found;
        Vec2 centre; // where it goes, when found
    };
    // The numbers follow from the drawing. Rock starts at x = 0 in the row y 1..2, so the second
    // box drops to y 0.25, with its top at 0.75. The widest row is open from -4 to 4, 8 units,
    // hence no place for 8.5. Two such rows leave 7.5 x 1.6 a quarter unit at each side. Beside
    // the creature, half of 2 plus half of 1 puts the centre 1.5 away, and a thousandth more keeps
    // the edges from touching.
    const Case cases[] = {
        {"where it is wanted", {2, 1}, {0, 0}, {}, true, {0, 0}},
        {"lower, where the rock above leaves room", {2, 1}, {0, 1.5f}, {}, true, {0, 0.25f}},
        {"too wide for any row", {8.5f, 1}, {0, 0}, {}, false, {}},
        {"as wide as two open rows allow", {7.5f, 1.6f}, {0, 0}, {}, true, {0, 0}},
        {"aside from a creature", {2, 1}, {0, -0.5f}, {creature}, true, {-1.501f, -0.5f}},
    };
    for (const Case& c : cases) {
        const HintRoom room{&cave, 1, view, c.keepClear, 0.1f};
        auto box = PlaceHint(room, c.size, c.wanted);
        ASSERT_EQ(box.has_value(), c.found) << c.what;
        // A miss that was expected has no box to measure.
        if (!box) continue;
        EXPECT_NEAR(box->Center().x, c.centre.x, 0.13f) << c.what;
        EXPECT_NEAR(box->Center().y, c.centre.y, 0.13f) << c.what;
        EXPECT_TRUE(HintFits(room, *box)) << c.what;
        // The tolerance above is too wide to prove this: a centre at x -1.4 would pass it, yet
        // reach 0.1 into the creature.
        for (const Bounds2& b : c.keepClear)
            EXPECT_FALSE(box->Overlaps(b)) << c.what;
    }
}

// One screen over several caves: how the hints went.
struct HintTally {
    // Apart from rounds, these count frames, so one misplaced hint adds to its count for as long
    // as it stays up.
    int rounds = 0, shownFrames = 0, overRock = 0, overCreature = 0, wider = 0;
    // The first two count rounds, the last counts frames whose text has wrapping on.
    int bitFirst = 0, energyCameFirst = 0, twoLines = 0;
    // Holds one message for the whole tally, whichever kind of fault came first, with the cave and
    // frame to find it again.
    std::string firstFault;
};

// Lets a bot play one round per seed, from 1 to caves, and measures the plate in a callback after
// each frame. Counts add up over the rounds, while the record of what was seen starts anew with
// each.
HintTally PlayFirstRounds(const SceneData& scene, int w, int h, int caves) {
    HintTally tally;
    for (int seed = 1; seed <= caves; ++seed) {
        SteeringBot bot;
        BotRoundOptions options;
        options.sceneData = &scene;
        options.maxSeconds = 25;
        options.screenWidth = w;
        options.screenHeight = h;
        std::vector<std::string> creatureHints; // in the order they showed
        // Both latch for the round. Energy alive before any Bit was seen sets energyFirst, and a
        // Bit that comes later does not clear it. If both turn up in one frame, their order in the
        // list decides.
        bool sawBit = false, energyFirst = false;
        int frame = 0;
        // Captures the round's locals by reference, which holds because PlayBotRound is called
        // within the same pass of the loop.
        options.afterFrame = [&](Engine& engine, GameControllers& c) {
            ++frame;
            for (const Creature* k : c.creatureMaster->aliveCreatures()) {
                sawBit = sawBit || k->creatureType == Creature::CreatureType::Bit;
                energyFirst =
                    energyFirst || (!sawBit && k->creatureType == Creature::CreatureType::Energy);
            }
            Canvas& canvas = *c.uiMaster->canvas;
            RectTransform* plate = canvas.Get<RectTransform>("hintPlate");
            const Text* text = canvas.Get<Text>("hintText");
            // Frames without a hint leave here uncounted, but only after the creatures above were
            // noted, since a creature can come before its hint.
            if (!plate || !text || !plate->node().activeSelf()) return;
            // Has to come before ScreenBounds is read below, so that the box measured is the one
            // laid out for this frame's text.
            canvas.Layout();
            ++tally.shownFrames;
            // The turn nudge explains no creature, so it is left out of the order. A hint that
            // stays up for 200 frames is entered once, also when the nudge interrupts it.
            if (text->text != HintsAndComfort::Text(Hint::TurnBothWays) &&
                (creatureHints.empty() || creatureHints.back() != text->text))
                creatureHints.push_back(text->text);
            tally.twoLines += text->wrap;
            // Adds one to the given count, and keeps the message only if this is the first fault
            // of its kind and no other kind has left one.
            auto fault = [&](int& count, const char* what) {
                if (count++ == 0 && tally.firstFault.empty())
                    tally.firstFault = std::string(what) + " in cave " + std::to_string(seed) +
                                       ", frame " + std::to_string(frame);
            };
            const Vec2 screen = engine.input().screenSize();
            const PixelRect field{0, 0, int(screen.x), int(screen.y)};
            const Camera camera = CameraComponent::Main(*engine.scene())->ToCamera();
            const Bounds2 box = plate->ScreenBounds(); // pixels, y down
            if (box.Size().x > screen.x) fault(tally.wider, "wider than the screen");
            // Every other pixel of the plate over a floor cell.
            const MapGenerator& cave = *c.mapGenerator;
            bool rock = false;
            for (float y = box.min.y; y <= box.max.y && !rock; y += 2)
                for (float x = box.min.x; x <= box.max.x && !rock; x += 2) {
                    const Vec2 p = camera.PixelToWorld({x, y}, field);
                    // The cave is centred on the world's origin, so half the grid is added: with
                    // 10 cells of one unit, x -4.3 becomes 0.7 and falls in cell 0. A plain cast
                    // would turn -0.3 into cell 0 too, where floor gives -1, outside the grid.
                    const int cx = int(std::floor(p.x / cave.squareSize + float(cave.width) / 2));
                    const int cy = int(std::floor(p.y / cave.squareSize + float(cave.height) / 2));
                    // A place outside the grid counts as rock, and testing that first keeps the
                    // map from being read there.
                    rock = !cave.map.Contains(cx, cy) || cave.map(cx, cy) != 0;
                }
            if (rock) fault(tally.overRock, "over rock");
            // Pixel y runs down and world y up, so the lower corner in the world is not the lower
            // one on screen. Adding both corners to an empty box sorts that out. A creature that
            // draws nothing covers nothing.
            auto covers = [&](const Creature& k) {
                const Bounds2 drawn = DrawnBounds(k.node());
                if (drawn.IsEmpty()) return false;
                Bounds2 pixels;
                pixels.Add(camera.WorldToPixel(drawn.min, field));
                pixels.Add(camera.WorldToPixel(drawn.max, field));
                return pixels.Overlaps(box);
            };
            bool covered = covers(*c.player->creature);
            for (const Creature* k : c.creatureMaster->aliveCreatures())
                covered = covered || covers(*k);
            // One fault per frame, however many creatures are under the plate.
            if (covered) fault(tally.overCreature, "over a creature");
        };
        PlayBotRound(uint64_t(seed), bot, options);
        ++tally.rounds;
        tally.energyCameFirst += energyFirst;
        // A round that showed no creature hint counts as a failure here, and the empty test guards
        // the index.
        tally.bitFirst +=
            !creatureHints.empty() && creatureHints[0] == HintsAndComfort::Text(Hint::Bit);
    }
    return tally;
}

// Plays six caves on each of four screens, 24 rounds in all, and prints a row per screen before
// checking it.
TEST(HintPlacement, AFirstRoundExplainsBitsFirstOnPlatesInsideTheCaveOffEveryCreature) {
    auto shipped = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(shipped) << shipped.error();
    struct Screen {
        int w, h;
    };
    const Screen screens[] = {{1080, 2340}, {360, 780}, {390, 844}, {540, 960}};
    const int caves = 6;
    std::printf("screen     caves  Bits first  Energy came first  frames shown  two lines  "
                "over rock  over a creature\n");
    for (const Screen& s : screens) {
        const HintTally t = PlayFirstRounds(*shipped, s.w, s.h, caves);
        std::printf("%4dx%-5d %5d  %10d  %17d  %12d  %9d  %9d  %15d\n", s.w, s.h, t.rounds,
                    t.bitFirst, t.energyCameFirst, t.shownFrames, t.twoLines, t.overRock,
                    t.overCreature);
        const std::string name = std::to_string(s.w) + "x" + std::to_string(s.h);
        // Holds for every cave, also those where Energy came first. That count is printed and not
        // checked.
        EXPECT_EQ(t.bitFirst, caves) << name;
        // More than 360 frames over six rounds, so the zero counts below can't pass just because
        // no hint came up.
        EXPECT_GT(t.shownFrames, caves * 60) << name << ": the hints showed";
        // The message is the tally's first fault of any kind, so it may tell of another check than
        // the one that failed.
        EXPECT_EQ(t.wider, 0) << name << ": " << t.firstFault;
        EXPECT_EQ(t.overRock, 0) << name << ": " << t.firstFault;
        EXPECT_EQ(t.overCreature, 0) << name << ": " << t.firstFault;
    }
}

TEST(HintPlacement, HintAndPromptCaptionReadOnTheirPlatesOverFloorRockAndRimInEveryHue) {
    ShippedTheme f;
    ASSERT_TRUE(f.data) << f.data.error();
    ColorMaster& theme = *f.controllers->colorMaster;
    const MeshGenerator& mesh = *f.controllers->meshGenerator;
    ASSERT_TRUE(mesh.wallMaterial && mesh.rimMaterial);
    const Color main = theme.mainShadeGroup.shade, back = theme.backgroundShadeGroup.shade;
    // What can lie under a plate: the floor (the camera's background, and where the round-start
    // fade leaves it), the rock and its rim.
    const Color behind[] = {back, LerpColor(main, back, 0.94f), mesh.wallMaterial->color,
                            mesh.rimMaterial->color};
    struct Case {
        const char* text;
        const char* plate;
    };
    for (const Case& c :
         {Case{"hintText", "hintPlate"}, Case{"promptCaption", "promptCaptionPlate"}}) {
        const Text* text = f.canvas().Get<Text>(c.text);
        const Image* plate = f.canvas().Get<Image>(c.plate);
        ASSERT_TRUE(text && plate) << c.text;
        EXPECT_EQ(f.Widget(c.text).parent(), &f.Widget(c.plate)) << c.text << " sits on its plate";
        // Both start far above the highest contrast ratio, 21 : 1, so the first sample replaces
        // them.
        double worst = 99, bare = 99;
        for (const Color& under : behind) {
            // What the eye gets behind the text: the plate's colour mixed over what lies under it
            // by the plate's own alpha. The more transparent the plate, the more the rock or floor
            // counts.
            const Color onPlate = LerpColor(
                under, Color(plate->color.r, plate->color.g, plate->color.b), plate->color.a);
            // 120 hues over four backgrounds make 480 samples for each text.
            for (int hue = 0; hue < 360; hue += 3) {
                // The theme keeps these three as percentages. The tinted panel lies over text and
                // plate alike, so both colours go through it before they are compared.
                const Color panel = HsvToRgb(float(hue) / 360, theme.panelSaturation / 100,
                                             theme.panelVisibility / 100)
                                        .WithAlpha(theme.panelAlpha / 100);
                worst = std::min(worst, Contrast(Over(text->color, panel), Over(onPlate, panel)));
                bare = std::min(bare, Contrast(Over(text->color, panel), Over(under, panel)));
            }
        }
        // Only the contrast on the plate is required. The bare one shows in the output how much
        // the plate adds.
        EXPECT_GE(worst, 4.5) << c.text << " (without its plate: " << bare << ")";
        std::printf("%-14s worst %.2f : 1 on its plate, %.2f : 1 without\n", c.text, worst, bare);
    }
}
} // namespace

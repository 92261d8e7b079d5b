// Every screen the interface describes (its [Game.screens] tables: the main menu, the store,
// settings, about, the round with the longest score, pause, the score screen with each offer and
// with its quests complete, the reward video) on six phone and window shapes over three caves:
// nothing overlaps that should not, nothing sits half on rock unless the screen dims the cave,
// nothing reaches into the notch, every text is at least 12 CSS px and reads at 4.5 : 1 against
// what is drawn behind it, every control is at least 44 x 44 CSS px. A screen added to the file
// is checked with no new code here. LAYOUT_PICTURES=DIR saves each screen as it was checked.

#include "layout/LayoutItems.hpp"
#include "layout/LayoutPictures.hpp"
#include "layout/LayoutRules.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ScreenPose.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "tools/ScreenStage.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

void PrintTo(const ScreenShape& shape, std::ostream* out) {
    *out << shape.name;
}

namespace {

const ScreenShape kShapes[] = {
    {"360x780@3", {360, 780}, 3, {}},   {"390x844@3 notch", {390, 844}, 3, {47, 0, 34, 0}},
    {"412x915", {412, 915}, 1, {}},     {"540x960", {540, 960}, 1, {}},
    {"1080x2400", {1080, 2400}, 1, {}}, {"768x1024", {768, 1024}, 1, {}},
};
const char* const kCaves[] = {"layout-1", "layout-2", "layout-3"};

std::string FileName(const std::string& text) {
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

const SceneData& Shipped() {
    static Result<SceneData> data = SceneData::LoadFile(DefaultSceneFile());
    return *data;
}

// The screen's items, walls and pictures.
LayoutScene Read(ScreenStage& stage, const ScreenShape& shape, SceneRenderer& renderer,
                 LayoutPictures& pictures) {
    LayoutScene s;
    Engine& engine = stage.engine();
    const Vec2 size = engine.input().screenSize();
    pictures = RenderLayoutPictures(engine, renderer, [&] {
        s.items = CollectLayoutItems(engine, renderer.layers); // as just drawn
        std::vector<const Text*> inView;
        for (const LayoutItem& item : s.items)
            if (item.text && !item.buried && !item.covered) inView.push_back(item.text);
        return inView;
    });
    s.field = Bounds2::FromMinMax({0, 0}, size);
    const SafeInsets& in = engine.input().safeInsets();
    s.safe = Bounds2::FromMinMax({in.left, in.top}, {size.x - in.right, size.y - in.bottom});
    s.pixelRatio = shape.pixelRatio;
    s.pictures = &pictures;
    const CameraComponent* camera = CameraComponent::Main(*engine.scene());
    const MeshGenerator& mesh = *stage.controllers().meshGenerator;
    if (camera) {
        const PixelRect field{0, 0, int(size.x), int(size.y)};
        const Camera view = camera->ToCamera();
        for (const auto& path : mesh.wallPaths) {
            std::vector<Vec2> wall;
            for (Vec2 p : path)
                wall.push_back(view.WorldToPixel(p, field));
            s.walls.push_back(std::move(wall));
        }
    }
    return s;
}

class LayoutCheck : public testing::TestWithParam<ScreenShape> {};

TEST_P(LayoutCheck, EveryScreenFitsThePhone) {
    ASSERT_TRUE(SceneData::LoadFile(DefaultSceneFile())) << "the shipped scene";
    Log::SetEnabled(false);
    const ScreenShape& shape = GetParam();
    ScreenStageOptions options;
    options.scene = &Shipped();
    options.shape = shape;
    const std::vector<ScreenPose> poses = ScreenStage(options).canvas().screens;
    ASSERT_GE(poses.size(), 8u) << "the interface lists its screens";
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    LayoutTally all;
    std::printf("%-16s %-14s %10s %10s %10s\n", shape.name.c_str(), "screen", "text css",
                "touch css", "contrast");
    for (const ScreenPose& pose : poses) {
        LayoutTally worst;
        for (const char* cave : kCaves) {
            options.caveSeed = cave;
            ScreenStage stage(options);
            auto up = stage.BringUp(pose);
            ASSERT_TRUE(up) << up.error();
            LayoutPictures pictures;
            const LayoutScene scene = Read(stage, shape, renderer, pictures);
            if (const char* dir = std::getenv("LAYOUT_PICTURES")) // to look at what failed
                (void)WritePng(std::string(dir) + "/" + FileName(shape.name) + "-" + cave + "-" +
                                   pose.name + ".png",
                               pictures.shown);
            LayoutTally tally;
            const std::string where = shape.name + ", cave " + cave + ", " + pose.name + ": ";
            for (const LayoutFault& f : CheckLayout(scene, tally))
                ADD_FAILURE() << where << f.widget << " " << f.what;
            for (const std::string& name : pose.inView) {
                bool seen = false;
                for (const LayoutItem& item : scene.items)
                    seen =
                        seen || (item.name == name && item.drawn && !item.buried && !item.covered);
                EXPECT_TRUE(seen) << where << name << " is not in plain view";
            }
            worst.Add(tally);
        }
        std::printf("%-16s %-14s %10.1f %10.1f %10.2f   (%s, %s, %s)\n", "", pose.name.c_str(),
                    worst.smallestText, worst.smallestTouch, worst.worstContrast,
                    worst.smallestTextName.c_str(), worst.smallestTouchName.c_str(),
                    worst.worstContrastName.c_str());
        all.Add(worst);
    }
    std::printf("%-16s %-14s %10.1f %10.1f %10.2f\n", shape.name.c_str(), "worst", all.smallestText,
                all.smallestTouch, all.worstContrast);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutCheck, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ScreenShape>& info) {
                             return FileName(info.param.name);
                         });

TEST(LayoutRules, ASegmentMeetsABoxWhereItPassesThroughIt) {
    const Bounds2 box = Bounds2::FromMinMax({0, 0}, {10, 10});
    struct Case {
        Vec2 a, b;
        bool meets;
    } cases[] = {
        {{-5, 5}, {15, 5}, true},    // straight across
        {{2, 2}, {3, 3}, true},      // inside
        {{-5, -5}, {-1, 20}, false}, // beside it
        {{-5, 6}, {6, -5}, true},    // across a corner
        {{-5, 3}, {3, -5}, false},   // past the corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentMeetsBox(c.a, c.b, box), c.meets) << c.a.x << "," << c.a.y;
}

} // namespace

// The main menu never sits on rock: the title keeps to the band above the cave's top wall, and
// the store's name and the buy button's caption, in the spotlight's edge round the creature, lie
// over open floor, on phone shapes and over several caves (the arrows and the play and buy
// buttons sit on the dimmed cave below).
#include "MenuFixture.hpp"

#include "engine/scenedata/SceneData.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/menus/MainMenu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Width and height of a screen in pixels.
struct Screen {
    int w, h;
};

TEST(MenuOverCave, TitleAboveTheCaveAndStoreControlsOverFloor) {
    const Screen screens[] = {{540, 960}, {1080, 1920}, {1080, 2160}, {1080, 2400}, {1080, 2520}};
    const char* overFloor[] = {"characterText", "buyCaption"};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
        MenuFixture f;
        auto shipped = SceneData::LoadFile(DefaultSceneFile());
        ASSERT_TRUE(shipped);
        f.options.sceneData = &*shipped;
        f.engine.input().SetScreenSize({float(screen.w), float(screen.h)});
        f.engine.LoadSceneNow(0);
        ASSERT_TRUE(f.ToMainMenu());
        // Show the locked entry's controls too: every one is checked wherever it would show.
        for (const char* name : {"characterText", "buyButton", "buyCaption"})
            f.Widget(name).SetActive(true);
        f.canvas().Layout();

        MapGenerator& cave = *f.controllers->mapGenerator;
        cave.useRandomSeed = false;
        for (int seed = 0; seed < 8; ++seed) {
            cave.seed = "menu " + std::to_string(seed);
            f.controllers->mapMaster->CreateNewMap(); // the camera centres each cave
            f.Frame();                                // and the store follows the creature
            f.canvas().Layout();
            const CaveView view =
                f.controllers->cameraMaster->FittedView(cave, {screen.w, screen.h});
            const float pixelsPerUnit = float(screen.h) / (2 * view.orthographicSize);
            // Screen pixels (y down) to world units.
            auto world = [&](Vec2 p) {
                return Vec2{view.centre.x + (p.x - float(screen.w) / 2) / pixelsPerUnit,
                            view.centre.y - (p.y - float(screen.h) / 2) / pixelsPerUnit};
            };
            const float topWall = CaveFloorBounds(cave).max.y; // this cave's top wall
            const Bounds2 title = f.canvas().Get<RectTransform>("titleText")->ScreenBounds();
            EXPECT_GT(world({title.min.x, title.max.y}).y, topWall) << "the title reaches the cave";
            for (const char* name : overFloor) {
                const Bounds2 r = f.canvas().Get<RectTransform>(name)->ScreenBounds();
                int rock = 0;
                for (int i = 0; i <= 8; ++i)
                    for (int j = 0; j <= 8; ++j) {
                        Vec2 p = world({r.min.x + (r.max.x - r.min.x) * float(i) / 8,
                                        r.min.y + (r.max.y - r.min.y) * float(j) / 8});
                        int x = int(std::floor(p.x / cave.squareSize + float(cave.width) / 2));
                        int y = int(std::floor(p.y / cave.squareSize + float(cave.height) / 2));
                        bool inside = x >= 0 && y >= 0 && x < cave.width && y < cave.height;
                        if (!inside || cave.map(x, y) != 0) ++rock;
                    }
                EXPECT_EQ(rock, 0) << name << " over rock in cave \"" << cave.seed << "\"";
            }
        }
    }
}

} // namespace

// Every scene the check accepts gives rounds that end: a cave with floor round the creature's
// start and walls it crashes into. What cannot give one is refused at its line, with the reason.

#include "CycleGame.hpp"
#include "SceneEdit.hpp"

#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"

namespace {
// refusedKey picks the path through the test: null means the scene must pass the check and be
// played, and reason is then left null too. A refused case sets both.
struct SceneCase {
    const char* what;
    std::vector<SceneEdit> edits;
    const char* refusedKey; // "Table.key" the check names, or none: it plays
    const char* reason;     // part of the refusal
};

const std::vector<SceneCase>& Cases() {
    // Some cases sit on either side of a limit: an orthographicSize of 1.5 is refused and 2.5
    // plays, a sideFiller of 4 is refused and 3 plays. Moving such a limit in the check means
    // moving both cases.
    static const std::vector<SceneCase> cases = {
        {"the shipped scene", {}, nullptr, nullptr},
        {"a view of one unit: a 3x4 grid all frame",
         {{"CameraMaster", "orthographicSize", "0.5"}},
         "CameraMaster.orthographicSize",
         "leaves no open column left of the start"},
        {"a view of three units: 5x8 to 5x9 grids",
         {{"CameraMaster", "orthographicSize", "1.5"}},
         "CameraMaster.orthographicSize",
         "at least 2.5"},
        {"the smallest view with room on every screen",
         {{"CameraMaster", "orthographicSize", "2.5"}},
         nullptr,
         nullptr},
        {"all rock but one forced cell, which smoothing closes",
         {{"MapGenerator", "randomFillPercent", "100"},
          {"MapGenerator", "widthSafeZone", "[0.5, 0.5]"},
          {"MapGenerator", "heightSafeZone", "[0.5, 0.5]"}},
         nullptr,
         nullptr},
        {"no forced floor and long smoothing",
         {{"MapGenerator", "openZoneScale", "0"},
          {"MapGenerator", "smoothness", "20"},
          {"MapGenerator", "randomFillPercent", "70"}},
         nullptr,
         nullptr},
        {"a safe zone away from the start",
         {{"MapGenerator", "randomFillPercent", "100"},
          {"MapGenerator", "widthSafeZone", "[0.05, 0.2]"}},
         nullptr,
         nullptr},
        {"the widest frame that still leaves room",
         {{"MapGenerator", "sideFiller", "3"}, {"MapGenerator", "topFiller", "5"}},
         nullptr,
         nullptr},
        {"a side frame over the start",
         {{"MapGenerator", "sideFiller", "4"}},
         "MapGenerator.sideFiller",
         "at most 3"},
        {"a top frame over the start",
         {{"MapGenerator", "topFiller", "9"}},
         "MapGenerator.topFiller",
         "no open row above it"},
        {"a start near the side",
         {{"Player", "spawnPos", "[2.0, 0.0]"}},
         "Player.spawnPos",
         "no open column right of it"},
        {"a start off the cave",
         {{"Player", "spawnPos", "[60.0, 0.0]"}},
         "Player.spawnPos",
         "the start lies outside"},
        {"a start off the centre", {{"Player", "spawnPos", "[1.0, -3.0]"}}, nullptr, nullptr},
        {"the wall mesh instead of chains", {{"MeshGenerator", "is2D", "false"}}, nullptr, nullptr},
    };
    return cases;
}
} // namespace

TEST(EveryRoundEnds, TheSceneCheckRefusesWhatCannotGiveACaveAndEveryOtherRoundEnds) {
    for (const SceneCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::string text = EditedScene(c.edits);
        auto data = SceneData::LoadText(text, "game.toml");
        // The edited text has to load even in the refused cases; the refusal under test comes from
        // ValidateSceneFile, not from the parser.
        ASSERT_TRUE(data) << data.error();
        auto checked = ValidateSceneFile(*data);
        if (c.refusedKey) {
            ASSERT_FALSE(checked) << "accepted";
            const std::string key = c.refusedKey;
            // For "MapGenerator.sideFiller" the dot splits off the table "MapGenerator" and the
            // key "sideFiller". The line is looked up in the shipped scene, so an edit has to
            // replace its value in place without shifting lines.
            const size_t dot = key.find('.');
            const std::string line =
                std::to_string(ShippedLineOf(key.substr(0, dot), key.substr(dot + 1)));
            // rfind with position 0 can match only at the start, so a result of 0 means the
            // message begins with the file, line and key.
            EXPECT_EQ(checked.error().rfind("game.toml:" + line + ": " + key + ": ", 0), 0u)
                << checked.error();
            EXPECT_NE(checked.error().find(c.reason), std::string::npos) << checked.error();
            continue;
        }
        ASSERT_TRUE(checked) << checked.error();
        // Summed over two screens and three seeds, six rounds in all, because a single round may
        // end on an enemy instead of a wall.
        int crashes = 0;
        for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 2400}}) {
            for (uint64_t seed : {1, 2, 3}) {
                SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) +
                             " seed " + std::to_string(seed));
                // Each screen and seed gets its own game, built from the same edited text the
                // check accepted.
                CycleGame g(seed, {}, false, text, screen);
                ASSERT_TRUE(g.StartRound());
                // Floor round the creature where it starts, and walls to meet.
                const Player& player = *g.controllers->player;
                EXPECT_FALSE(g.controllers->meshGenerator->CircleTouchesCave(
                    player.spawnPos, g.controllers->creatureMaster->Radius(CreatureType::Player)));
                EXPECT_FALSE(g.controllers->meshGenerator->wallPaths.empty());
                // Subscribed once the creature swims. The counter is declared outside the loops,
                // so it outlives the game that holds the handler.
                g.creature().crashEvent += [&crashes] { ++crashes; };
                // Left alone after its first turn, it meets a wall or an enemy.
                EXPECT_TRUE(g.RunUntil([&] { return g.state() == GameState::Ending; }, 60 * 60))
                    << "the round never ended";
            }
        }
        EXPECT_GT(crashes, 0) << "the walls stop the creature";
    }
}

// Every numeric scene key has a sane range: values that used to pass validation and then
// abort in the physics or exhaust memory are rejected with the file, line and key, and the
// largest values the ranges allow still build the game and play.
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

// Each case becomes a two-line file, the table header and then one key. It must load as text and
// fail only in validation, so the refusal comes from the key's range and not from a syntax error.
TEST(SceneRanges, ValuesThatCrashedOrExhaustedMemoryAreRejectedWithTheirLine) {
    struct Case {
        const char* table;
        const char* line;
    };
    // Too small can be as bad as too large, as with referenceHeight, and both ends of a pair
    // count. orthographicSize appears twice, once absurd and once merely ten times the 50 that the
    // test below accepts.
    const Case cases[] = {
        {"CreatureMaster", "playerRadius = 1e20"},
        {"CreatureMaster", "enemyRadius = 100000.0"},
        {"CreatureMaster", "growthCap = 2000000000"},
        {"EffectsMaster", "referenceHeight = 1e-30"},
        {"EffectsMaster", "popupIconQuestAmount = 100000000"},
        {"EffectsMaster", "popupIconTorqueRange = [-1e30, 1e30]"},
        {"CameraMaster", "orthographicSize = 1e9"},
        {"CameraMaster", "orthographicSize = 500.0"},
        {"MapGenerator", "borderSize = 1000000"},
        {"MapGenerator", "smoothness = 100000"},
        {"SpawnMaster", "creatureSpacer = 1e12"},
        {"DataMaster", "adRoundCountdown = [0, 2000000000]"},
        {"ScoreMenu", "rewardTallyAmount = 100000000"},
        {"Player", "spawnPos = [1e7, 0]"},
    };
    for (const Case& c : cases) {
        // Adds the case's line to any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.line);
        auto data =
            SceneData::LoadText(std::string("[") + c.table + "]\n" + c.line + "\n", "bad.toml");
        ASSERT_TRUE(data) << data.error();
        auto checked = ValidateSceneFile(*data);
        ASSERT_FALSE(checked);
        // Cuts the line at its first space: "playerRadius = 1e20" gives "playerRadius". A case
        // therefore needs a space after its key.
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find(' '));
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with, for example, bad.toml:2: CreatureMaster.playerRadius.
        EXPECT_EQ(checked.error().rfind("bad.toml:2: " + std::string(c.table) + "." + key, 0), 0u)
            << checked.error();
    }
    // Rules across keys: a music loop of hours would be rendered whole.
    struct Across {
        const char* text;
        const char* prefix;
    };
    for (Across c :
         {Across{"[AudioMaster.music]\ntempo = 20.0\nstepsPerBeat = 1\nloopSteps = 4096\n",
                 "bad.toml:4: AudioMaster.music.loopSteps: must make a loop of at most"},
          Across{"[MainMenu]\ncharacters = []\n", "bad.toml:2: MainMenu.characters"}}) {
        auto data = SceneData::LoadText(c.text, "bad.toml");
        ASSERT_TRUE(data) << data.error();
        auto checked = ValidateSceneFile(*data);
        ASSERT_FALSE(checked) << c.text;
        EXPECT_EQ(checked.error().rfind(c.prefix, 0), 0u) << checked.error();
    }
}

TEST(SceneRanges, TheLargestAllowedValuesStillBuildTheGameAndPlay) {
    // All the values go into one file, so that they also have to work in combination.
    const char* text = R"([CameraMaster]
orthographicSize = 50.0
playerCrashMagnitude = 50.0
[MapGenerator]
borderSize = 50
smoothness = 20
[CreatureMaster]
playerRadius = 5.0
enemyRadius = 0.01
bitRadius = 5.0
growthSize = 10.0
growthCap = 1000
[EffectsMaster]
referenceHeight = 100.0
popupIconQuestAmount = 256
popupIconGravity = -100000.0
[SpawnMaster]
creatureSpacer = 100.0
)";
    auto data = SceneData::LoadText(text, "large.toml");
    ASSERT_TRUE(data) << data.error();
    auto checked = ValidateSceneFile(*data);
    ASSERT_TRUE(checked) << checked.error();
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    GameSceneOptions options;
    options.sceneData = &*data;
    // The pointers are filled in when LoadSceneNow builds the scene, so the loop below can read
    // round from its first pass.
    engine.RegisterScene("Game", [&](Scene& s) {
        controllers = &BuildGameScene(s, options);
        gm = controllers->gameMaster;
        round = &Round::Of(*controllers->scene);
    });
    engine.LoadSceneNow(0);
    bool started = false;
    // 240 frames of 1/60 s are 4 seconds of play, which must be enough to reach the main menu and
    // go on from there.
    for (int frame = 0; frame < 240; ++frame) {
        if (!started && round->status().gameState == GameState::MainMenu) {
            gm->StartingCall();
            started = true;
        }
        engine.Tick(1.0 / 60.0);
    }
    // Shows that the menu was reached and the round started; beyond that, the test passes by
    // getting through all the frames.
    EXPECT_TRUE(started);
}

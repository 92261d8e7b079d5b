#include "engine/scenedata/SceneData.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

TEST(SceneFile, TheShippedSceneDataIsValid) {
    auto data = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(data) << data.error();
    auto checked = ValidateSceneFile(*data);
    EXPECT_TRUE(checked) << checked.error();
}

TEST(SceneFile, ABadValueNamesFileKeyAndRule) {
    auto data = SceneData::LoadText("[GameMaster]\ngameProgressionThreshold = 0\n", "bad.toml");
    ASSERT_TRUE(data);
    auto checked = ValidateSceneFile(*data);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("bad.toml:2: GameMaster.gameProgressionThreshold"), std::string::npos)
        << checked.error();
    auto unknown = SceneData::LoadText("[GameMaster]\npcTestMood = true\n", "bad.toml");
    ASSERT_FALSE(ValidateSceneFile(*unknown));
}

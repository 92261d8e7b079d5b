// Templates belong to their scene: a second scene (a scene file checked while the game runs)
// neither sees nor replaces the builders of the first, nor switches its play flag.

#include "TestScene.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Templates.hpp"

#include <gtest/gtest.h>

TEST(Templates, EachSceneKeepsItsOwnBuildersAndPlayFlag) {
    TestScene live, other;
    Templates& mine = Templates::Of(*live.scene);
    Templates& theirs = Templates::Of(*other.scene);
    ASSERT_NE(&mine, &theirs);
    EXPECT_EQ(&Templates::Of(*live.scene), &mine) << "made once per scene";

    mine.Register("Enemy", [](Node& n) { n.CreateChild("live"); });
    mine.SetPlayStarted(true);
    EXPECT_FALSE(theirs.Has("Enemy"));
    EXPECT_FALSE(theirs.playStarted());

    theirs.Register("Enemy", [](Node& n) { n.CreateChild("checked"); });
    theirs.SetPlayStarted(false);
    EXPECT_TRUE(mine.playStarted());

    mine.SetPlayStarted(false); // setup again, to instantiate
    Node* enemy = mine.Instantiate("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(&enemy->scene(), live.scene);
    EXPECT_NE(enemy->FindChild("live"), nullptr) << "the live scene's builder is untouched";

    LogCapture log;
    EXPECT_EQ(theirs.Instantiate("Bit"), nullptr);
    EXPECT_TRUE(log.Contains("no template named Bit"));
}

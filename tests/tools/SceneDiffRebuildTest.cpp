// Values the game works out once at setup cannot go live at the next round: the watcher must
// name them as needing a rebuild, never as applied.

#include "TextFile.hpp"
#include "game/flow/SceneTables.hpp"
#include "tools/SceneDiff.hpp"

#include <gtest/gtest.h>

// Edits one value at a time in the shipped scene text, compares the result with the original
// through DiffSceneTexts, and checks that the single change found has the right key and rebuild
// flag. The last two cases expect false, so flagging every change would fail as well.
TEST(SceneDiff, ValuesWorkedOutAtSetupNeedARebuild) {
    const std::string shipped = ReadFile(DefaultSceneFile());
    struct Case {
        const char* from;
        const char* to;
        const char* key;
        bool needsRebuild;
    };
    // The # turns the rest of the old line into a comment, so the shipped value need not be known:
    // "topBarHeight = 300 #" leaves 300 in force. The shipped value must differ from the new one,
    // though, or the diff comes back empty.
    const Case cases[] = {
        {"widthSafeZone = [", "widthSafeZone = [0.3, 0.7] #[", "MapGenerator.widthSafeZone", true},
        {"heightSafeZone = [", "heightSafeZone = [0.3, 0.7] #[", "MapGenerator.heightSafeZone",
         true},
        {"openZoneScale = ", "openZoneScale = 0.5 #", "MapGenerator.openZoneScale", true},
        {"topBarHeight = ", "topBarHeight = 300 #", "CameraMaster.topBarHeight", true},
        {"sideMargin = ", "sideMargin = 0.1 #", "CameraMaster.sideMargin", true},
        {"randomFillPercent = ", "randomFillPercent = 30 #", "MapGenerator.randomFillPercent",
         false},
        {"playerCrashMagnitude = ", "playerCrashMagnitude = 9 #",
         "CameraMaster.playerCrashMagnitude", false},
    };
    for (const Case& c : cases) {
        std::string changed = shipped;
        size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, std::string(c.from).size(), c.to);
        auto diff = DiffSceneTexts(shipped, changed, "game.toml");
        ASSERT_TRUE(diff) << diff.error();
        ASSERT_EQ(diff->size(), 1u) << c.key;
        EXPECT_EQ((*diff)[0].key, c.key);
        EXPECT_EQ((*diff)[0].needsRebuild, c.needsRebuild) << c.key;
    }
}

// --looks-sheet: one PNG of every look from the scene file (the shipped one unless --scene
// names another); a path it cannot write is an error, not a crash.

#include "tools/LooksSheet.hpp"

#include "TextFile.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
TEST(LooksSheet, DrawsEveryLookIntoOnePng) {
    std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "looks sheet.png";
    std::filesystem::remove(path);
    ASSERT_EQ(RunLooksSheet(path.string()), 0);
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 100000u) << "a full sheet, not an empty frame";

    // The looks of the scene it is given: the Bit drawn larger, another picture.
    std::string scene = ReadFile(DefaultSceneFile());
    const std::string from = "scale = 1.4 #";
    auto at = scene.find(from);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, from.size(), "scale = 2.0 #");
    auto dir = std::filesystem::path(testing::TempDir()) / "looks scene";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "game.toml", std::ios::binary) << scene;
    auto tuned = dir / "sheet.png";
    ASSERT_EQ(RunLooksSheet(tuned.string(), (dir / "game.toml").string()), 0);
    EXPECT_NE(ReadFile(tuned), ReadFile(path));
}

TEST(LooksSheet, AFolderThatIsNotThereIsReported) {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / "no such folder" / "sheet.png";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunLooksSheet(path.string()), 2) << "found before the sheet is drawn";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--looks-sheet"), std::string::npos);
}
} // namespace

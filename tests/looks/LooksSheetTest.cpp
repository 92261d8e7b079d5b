// --looks-sheet: one PNG of every look from the shipped scene file; a path it cannot write is
// an error, not a crash.

#include "tools/LooksSheet.hpp"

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
}

TEST(LooksSheet, AFolderThatIsNotThereIsReported) {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / "no such folder" / "sheet.png";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunLooksSheet(path.string()), 2) << "found before the sheet is drawn";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--looks-sheet"), std::string::npos);
}
} // namespace

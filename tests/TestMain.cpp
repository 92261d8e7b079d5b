// Every test program runs in a temporary folder of its own (TMPDIR), so the fixed folder names
// the tests use under it never meet those of another program running at the same time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bitcave-test-XXXXXX").string();
    const bool own = ::mkdtemp(pattern.data()) != nullptr;
    if (own) ::setenv("TMPDIR", pattern.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ec;
    if (own) std::filesystem::remove_all(pattern, ec);
    return result;
}

/*
 * Locates the program and the source tree from the running test binary's own folder, through
 * Linux's /proc, whatever the current folder is.
 */
#include "TestPaths.hpp"

#include <filesystem>
#include <string>

namespace {
std::filesystem::path OwnFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}
} // namespace

const char* BitcaveBinary() {
    static const std::string path = (OwnFolder() / "bitcave").string();
    return path.c_str();
}

const char* SourceDir() {
    // canonical follows a linked scene folder to its real place, whose parent is the answer; if
    // that fails, it is ".".
    static const std::string path = [] {
        std::error_code ec;
        auto scene = std::filesystem::canonical(OwnFolder() / "scene", ec);
        return ec ? std::string(".") : scene.parent_path().string();
    }();
    return path.c_str();
}

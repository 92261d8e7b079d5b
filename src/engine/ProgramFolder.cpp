/*
 * Resolves the /proc/self/exe link to the executable and returns the folder that holds it.
 */
#include "engine/ProgramFolder.hpp"

#include <filesystem>

std::string ProgramFolder() {
#ifdef __EMSCRIPTEN__
    return "/";
#else
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
#endif
}

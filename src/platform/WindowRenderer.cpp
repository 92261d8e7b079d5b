#include "platform/WindowRenderer.hpp"

#include <filesystem>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
// A DRM card or render node: some GPU the GL driver could use, even if this display cannot.
bool HasGraphicsDevice(const std::string& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}
} // namespace
#endif

WindowRenderer ChooseWindowRenderer(const char* driverHint, const std::string& deviceFolder) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (driverHint && *driverHint) return WindowRenderer::Accelerated;
    return HasGraphicsDevice(deviceFolder) ? WindowRenderer::Accelerated : WindowRenderer::Software;
#else
    (void)driverHint;
    (void)deviceFolder;
    return WindowRenderer::Accelerated;
#endif
}

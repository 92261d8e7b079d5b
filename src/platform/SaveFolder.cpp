/*
 * Picks the save folder by trying candidates in order and stopping at the first that will do; only
 * the one beside the program is probed by writing.
 */
#include "platform/SaveFolder.hpp"

#include "platform/App.hpp"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
bool Writable(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    // mkstemp replaces the X's in place with a unique name, so it needs a mutable buffer and
    // cannot hit an existing file.
    std::string probe = folder + "/.bitcave-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
} // namespace

SaveFolderChoice ChooseSaveFolder(const std::string& given) {
    if (!given.empty()) return {given, {}};
    std::string preference = PreferencePath();
    if (!preference.empty()) return {preference, {}};
    // Copied at once, since later SDL calls may overwrite the message.
    const std::string why = SDL_GetError();
    std::string beside;
    if (char* base = SDL_GetBasePath()) {
        beside = std::string(base) + "saves";
        SDL_free(base);
    }
    if (!beside.empty() && Writable(beside))
        return {beside, "the platform's preference folder is not available (" + why +
                            "); saving in " + beside};
    return {"", "the platform's preference folder is not available (" + why +
                    ") and nothing beside the program can be written; progress is kept only "
                    "until the game closes"};
}

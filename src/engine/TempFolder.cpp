/*
 * Ownership rides on path_ alone: Make fills it only once mkdtemp has succeeded, a move empties
 * the source's, and Remove does nothing while it is empty, so a moved-from object deletes nothing.
 */
#include "engine/TempFolder.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

Result<TempFolder> TempFolder::Make(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        return MakeError("cannot make a private folder in " + base.string() + ": " +
                         std::strerror(errno));
    TempFolder folder;
    folder.path_ = std::move(pattern);
    return folder;
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TempFolder::~TempFolder() {
    Remove();
}

void TempFolder::Remove() {
    if (path_.empty()) return;
    std::error_code ec; // links inside are removed, never followed
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

#pragma once
// settings.txt beside the player record (the first-run hints, the comfort settings) on disk, with
// the save file's care. A missing file is a first run. A file that is there but cannot be used
// (unreadable, not a regular file, larger than the cap) is left as it is, and nothing is written
// over it this run. Writes go to an exclusive temporary file, every step checked, synced and
// renamed into place: a full disk leaves the old file as it was. Another game owning the data
// folder (FolderLock) makes every write refuse.

#include "engine/FileRead.hpp"

#include <cstddef>
#include <optional>
#include <string>

class SettingsFile {
  public:
    static constexpr const char* kFileName = "settings.txt";
    static constexpr size_t kMaxSize = 64 * 1024;

    // folder empty: nowhere (kept in memory by the caller).
    explicit SettingsFile(const std::string& folder);

    // The file's text; none on a first run or when it cannot be used (then a warning is logged).
    std::optional<std::string> Read();
    // Replaces the file's text; false, with a warning, when it cannot.
    bool Write(const std::string& text);

    const std::string& Path() const { return path_; }
    void SetFault(FileFault fault) { fault_ = std::move(fault); } // tests

  private:
    std::string folder_, path_;
    std::string blocked_; // why nothing may be written over the file this run
    FileFault fault_;
    bool swept_ = false; // leftovers of dead writers removed
};

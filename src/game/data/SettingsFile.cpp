/*
 * Loads and replaces one small text file in the data folder. When Read finds a file it cannot use,
 * it keeps the reason in blocked_, and every later Write then refuses, so Read has to come before
 * the first Write for that protection to work.
 */
#include "game/data/SettingsFile.hpp"

#include "engine/FileWrite.hpp"
#include "engine/FolderLock.hpp"
#include "engine/Log.hpp"

#include <filesystem>

SettingsFile::SettingsFile(const std::string& folder) : folder_(folder) {
    if (!folder.empty()) path_ = (std::filesystem::path(folder) / kFileName).string();
}

std::optional<std::string> SettingsFile::Read() {
    if (path_.empty()) return std::nullopt;
    FileContents read = ReadWholeFile(path_, kMaxSize, "the settings file", fault_);
    if (read.ok()) return std::move(read.bytes);
    if (read.failure == ReadFailure::Missing) return std::nullopt; // first run
    blocked_ = read.message;
    Log::Warning(read.message +
                 "; it is left as it is and the settings are kept for this run only");
    return std::nullopt;
}

bool SettingsFile::Write(const std::string& text) {
    if (path_.empty()) return false;
    // The lock's reason comes first, so it is the one logged when the file is blocked as well.
    std::string refused = FolderLock::HeldElsewhere(folder_);
    if (refused.empty()) refused = blocked_;
    if (!refused.empty()) {
        Log::Warning("settings not saved: " + refused);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!swept_)
        for (const std::string& stale : RemoveStaleTemps(folder_, kFileName))
            Log::Info("removed the stale " + stale);
    // Set even if nothing was found: the sweep runs once per object, at the first write that is
    // not refused.
    swept_ = true;
    auto r = ReplaceFile(path_, text, {.durable = true, .mode = 0644, .fault = fault_});
    if (!r) Log::Warning("settings not saved (the old file stays as it was): " + r.error());
    return r.ok();
}

#pragma once
// The save file on disk: crash-safe writes with a backup, and loads that recover from damage.

#include "engine/Result.hpp"
#include "game/data/PlayerData.hpp"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class LoadSource {
    Main,         // the save file
    Backup,       // the save file was missing or unreadable; the backup was read
    NoneFound,    // first launch: no file at all; the caller saves the new record
    RecoveredNew, // files were there but none could be read; the caller saves the new record
};

struct LoadOutcome {
    PlayerData data; // a new record unless source is Main or Backup
    LoadSource source = LoadSource::NoneFound;
    std::vector<std::string> movedAside; // where unreadable files were moved
};

class SaveFile {
  public:
    static constexpr const char* kFileName = "playerData.kez";

    explicit SaveFile(std::string folder);

    // Fails only when the folder cannot hold a save file at all (e.g. it is a regular file).
    // An unreadable file is moved aside as "<name>.corrupt-<UTC time>", never deleted.
    Result<LoadOutcome> Load();
    // Writes a temporary file, fsyncs it, keeps the previous good file as the backup and
    // renames the new one into place. On failure the old file stays as it was.
    Result<void> Save(const PlayerData& data);

    const std::string& Path() const { return path_; }
    std::string BackupPath() const { return path_ + ".bak"; }

    // Reads and decodes one file; messages name the file.
    static Result<PlayerData> ReadRecord(const std::string& path);

    // The clock that names moved-aside files; tests set a fixed one.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

  private:
    // Logs why the file is unreadable and moves it aside; returns where to, if it could.
    std::optional<std::string> SetAside(const std::string& path, const std::string& why);
    Result<std::string> MoveAside(const std::string& path);
    Result<void> WriteDurably(const std::vector<uint8_t>& bytes);
    void KeepBackup();

    std::string folder_;
    std::string path_;
    std::function<std::time_t()> clock_;
};

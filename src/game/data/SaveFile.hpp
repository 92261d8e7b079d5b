#pragma once
// The save file on disk: crash-safe writes with a backup, and loads that recover from damage.

#include "engine/FileRead.hpp"
#include "engine/Log.hpp"
#include "engine/Result.hpp"
#include "game/data/PlayerData.hpp"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class LoadSource {
    Main,         // the save file
    Backup,       // the save file was missing, damaged or unreadable; the backup was read
    NoneFound,    // first launch: no file at all; the caller saves the new record
    RecoveredNew, // files were there but none could be read; the caller saves the new record
};

struct LoadOutcome {
    PlayerData data; // a new record unless source is Main or Backup
    LoadSource source = LoadSource::NoneFound;
    std::vector<std::string> movedAside; // where damaged files were moved
    // Set when the save file is there but must not be replaced (it could not be read, or it
    // is damaged and could not be moved aside): every Save of this object fails with it.
    std::string savesBlocked;
};

// The steps a test can make fail (SetFault).
using SaveStep = FileStep;

// A symbolic link at the save file's place is read through, but never written through: the
// first save replaces the link itself with a regular file and leaves what it points to alone.
class SaveFile {
  public:
    static constexpr const char* kFileName = "playerData.kez";

    explicit SaveFile(std::string folder);

    // Fails only when the folder cannot hold a save file at all (e.g. it is a regular file).
    // A file that was read and did not decode is moved aside as "<name>.corrupt-<UTC time>",
    // never deleted; a file that cannot be read is left where it is and blocks saves.
    Result<LoadOutcome> Load();
    // Writes an exclusive temporary file, fsyncs it, keeps the previous good file as the
    // backup and renames the new one into place. On failure the old file stays as it was.
    Result<void> Save(const PlayerData& data);
    Result<void> SaveBytes(const std::vector<uint8_t>& bytes);

    const std::string& Path() const { return path_; }
    const std::string& Folder() const { return folder_; }
    std::string BackupPath() const { return path_ + ".bak"; }

    // Reads and decodes one file; messages name the file.
    static Result<PlayerData> ReadRecord(const std::string& path);

    // The clock that names moved-aside files; tests set a fixed one.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
    // Where warnings and errors go (the log by default); the save writer's thread queues them.
    using Reporter = std::function<void(LogLevel, const std::string&)>;
    void SetReporter(Reporter reporter) { report_ = std::move(reporter); }
    // Tests: returns an errno to make `step` on `path` fail with, or 0.
    using Fault = FileFault;
    void SetFault(Fault fault) { fault_ = std::move(fault); }
    // Another game owns the folder: Load reads without moving or removing anything, and every
    // Save fails with `why`.
    void SetReadOnly(std::string why) { readOnly_ = std::move(why); }

  private:
    enum class ReadFailure { Unreadable, Damaged };
    struct ReadProblem {
        ReadFailure kind;
        std::string message;
    };
    std::optional<ReadProblem> Read(const std::string& path, PlayerData& out) const;
    Result<std::vector<uint8_t>> ReadBytes(const std::string& path, ReadFailure& kind) const;

    // Logs why the file is damaged and moves it aside; returns where to, if it could.
    std::optional<std::string> SetAside(const std::string& path, const std::string& why);
    Result<std::string> MoveAside(const std::string& path);
    Result<void> WriteDurably(const std::vector<uint8_t>& bytes);
    Result<void> KeepBackup();
    void RemoveStaleTemps();
    int Injected(SaveStep step, const std::string& path) const {
        return fault_ ? fault_(step, path) : 0;
    }

    std::string folder_;
    std::string path_;
    std::function<std::time_t()> clock_;
    Reporter report_;
    Fault fault_;
    std::string blocked_; // why saves are refused, once Load found a file it must not replace
    std::string readOnly_;
    bool tempsSwept_ = false;
    bool linkWarned_ = false;
};

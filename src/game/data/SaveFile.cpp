/*
 * Loads the player record from the save file or its backup, and replaces that file by way of a
 * finished temporary file. Loading tries the main file, then the backup, and sorts each failure:
 * damaged files are moved aside, unreadable ones stay put. An unreadable main file, or a damaged
 * one that won't move, sets blocked_, which later saves check before touching the disk. A save
 * writes the new bytes first, then turns the current file into the backup, and commits last.
 * Outcomes go both to the caller and to the reporter.
 */
#include "game/data/SaveFile.hpp"

#include "engine/FileWrite.hpp"
#include "game/data/PlayerDataCodec.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string SystemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Uses lstat so that a link to nothing still counts as present. Errors other than a missing path,
// such as a refused permission, also count as present: the caller then tries to read the file and
// learns why it can't, instead of taking this for a first launch.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Sixteen characters in the form YYYYMMDDTHHMMSSZ, well inside the 32-byte buffer, without colons
// or spaces, so it can be part of a file name.
std::string UtcStamp(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

} // namespace

// An empty folder becomes ".", so back() always has a character to look at. "saves" and "saves/"
// both give "saves/playerData.kez". path_ is built from folder_, so folder_ must stay declared
// before it.
SaveFile::SaveFile(std::string folder)
    : folder_(folder.empty() ? std::string(".") : std::move(folder)),
      path_(folder_ + (folder_.back() == '/' ? "" : "/") + kFileName),
      clock_([] { return std::time(nullptr); }),
      report_([](LogLevel level, const std::string& text) { Log::Write(level, text); }) {}

// Sets kind even when the read succeeds; it means something only when an error is returned.
Result<std::vector<uint8_t>> SaveFile::ReadBytes(const std::string& path, ReadFailure& kind) const {
    FileContents read = ReadWholeFile(path, kMaxSaveFileSize, "a save file", fault_);
    // Nothing there, a link to nothing, a pipe or a huge file holds no record: nothing to lose.
    // A file the disk or the permissions refuse may be fine another time.
    kind =
        read.failure == ::ReadFailure::Unreadable ? ReadFailure::Unreadable : ReadFailure::Damaged;
    if (!read.ok()) return MakeError(read.message);
    return std::vector<uint8_t>(read.bytes.begin(), read.bytes.end());
}

// Returns nothing on success. On failure out is left untouched, because it is assigned only after
// decoding has worked.
std::optional<SaveFile::ReadProblem> SaveFile::Read(const std::string& path,
                                                    PlayerData& out) const {
    ReadFailure kind;
    auto bytes = ReadBytes(path, kind);
    if (!bytes) return ReadProblem{kind, bytes.error()};
    auto data = DecodePlayerData(*bytes);
    if (!data) return ReadProblem{ReadFailure::Damaged, path + ": " + data.error()};
    out = std::move(*data);
    return std::nullopt;
}

Result<PlayerData> SaveFile::ReadRecord(const std::string& path) {
    PlayerData data;
    // The folder of this temporary object plays no part: Read works on the path it is given and
    // never moves or blocks anything.
    if (auto problem = SaveFile(".").Read(path, data)) return MakeError(problem->message);
    return data;
}

Result<LoadOutcome> SaveFile::Load() {
    struct stat st;
    // A folder that doesn't exist yet passes this check; no file is found in it and the first save
    // creates it.
    if (::stat(folder_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return MakeError("save folder " + folder_ + " is not a folder");
    // Each Load starts afresh: a block from an earlier Load is dropped, and only the read-only
    // reason carries over.
    blocked_ = readOnly_;
    if (readOnly_.empty()) RemoveStaleTemps(); // another game's files are its own
    LoadOutcome outcome;
    bool found = false;
    // The order matters: the backup is looked at only when the main file is missing or fails,
    // since the first good record ends the loop.
    for (const std::string& path : {path_, BackupPath()}) {
        if (!Exists(path)) continue;
        found = true;
        const bool main = path == path_;
        PlayerData data;
        auto problem = Read(path, data);
        if (!problem) {
            outcome.data = std::move(data);
            outcome.source = main ? LoadSource::Main : LoadSource::Backup;
            if (!main) report_(LogLevel::Warning, "save file: loaded the backup " + path);
            break;
        }
        if (problem->kind == ReadFailure::Unreadable) {
            // Not damage: the record may be fine once the disk or the permissions are.
            report_(LogLevel::Error, "save file: " + problem->message + " (left as it is)");
            // The backup may still be loaded and played, but saving stays blocked, because a save
            // would replace a main file that may be good. An unreadable backup doesn't block.
            if (main) blocked_ = problem->message + "; it is left as it is";
            continue;
        }
        if (!readOnly_.empty())
            report_(LogLevel::Warning, "save file: " + problem->message);
        else if (auto moved = SetAside(path, problem->message))
            outcome.movedAside.push_back(*moved);
        else if (main)
            blocked_ = "the damaged " + path + " could not be moved aside";
    }
    if (outcome.source != LoadSource::Main && outcome.source != LoadSource::Backup) {
        // found separates a first launch from lost files; in both cases outcome.data is still the
        // default record.
        outcome.source = found ? LoadSource::RecoveredNew : LoadSource::NoneFound;
        if (found) report_(LogLevel::Warning, "save file: no readable file, starting a new record");
    }
    outcome.savesBlocked = blocked_;
    if (!readOnly_.empty())
        report_(LogLevel::Warning, "save file: " + readOnly_ + "; this game plays without saving");
    else if (!blocked_.empty())
        report_(LogLevel::Error,
                "save file: progress will not be saved until the game restarts: " + blocked_);
    return outcome;
}

std::optional<std::string> SaveFile::SetAside(const std::string& path, const std::string& why) {
    report_(LogLevel::Warning, "save file: " + why);
    auto moved = MoveAside(path);
    if (!moved) {
        report_(LogLevel::Error, "save file: " + moved.error());
        return std::nullopt;
    }
    report_(LogLevel::Warning, "save file: moved " + path + " to " + *moved);
    return *moved;
}

// A new link never replaces a file, so an earlier moved-aside file is never lost.
Result<std::string> SaveFile::MoveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + UtcStamp(clock_());
    for (int n = 0; n < 1000; ++n) {
        // Tries base, then base-1, base-2 and so on up to base-999, so files moved aside within
        // the same second get different names.
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        int linked = -1;
        // An injected error is put in errno as if the call itself had failed, so tests run through
        // the same fallbacks below.
        if (int e = Injected(SaveStep::Link, path))
            errno = e;
        else
            linked = ::link(path.c_str(), target.c_str());
        if (linked == 0) {
            ::unlink(path.c_str());
            SyncFolder(folder_);
            return target;
        }
        // This name is taken, so try the next number.
        if (errno == EEXIST) continue;
        // No hard links here (or a folder): rename, after making sure the name is free.
        if (Exists(target)) continue;
        int renamed = -1;
        if (int e = Injected(SaveStep::Rename, path))
            errno = e;
        else
            renamed = ::rename(path.c_str(), target.c_str());
        if (renamed == 0) {
            SyncFolder(folder_);
            return target;
        }
        return MakeError(SystemError("cannot move " + path + " aside", errno));
    }
    return MakeError("cannot move " + path + " aside: every name is taken");
}

Result<void> SaveFile::Save(const PlayerData& data) {
    return SaveBytes(EncodePlayerData(data));
}

// Takes bytes that are already encoded, so the save writer can encode early and write on its own
// thread. The read-only reason comes before blocked_, so it also holds when it is set after Load.
// Every failure is reported here once, whichever step it came from.
Result<void> SaveFile::SaveBytes(const std::vector<uint8_t>& bytes) {
    const std::string& refused = readOnly_.empty() ? blocked_ : readOnly_;
    Result<void> written = refused.empty() ? WriteDurably(bytes) : MakeError(refused);
    if (!written) report_(LogLevel::Error, "save file: " + written.error());
    return written;
}

// Our own leftovers of a process that died while saving; a folder is removed only if empty.
void SaveFile::RemoveStaleTemps() {
    // Sweeps once per object, at the first Load that isn't read-only or else at the first write.
    if (tempsSwept_) return;
    tempsSwept_ = true;
    for (const std::string& name : {std::string(kFileName), std::string(kFileName) + ".bak"})
        for (const std::string& path : ::RemoveStaleTemps(folder_, name))
            report_(LogLevel::Info, "save file: removed the stale " + path);
}

Result<void> SaveFile::WriteDurably(const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return MakeError("cannot create " + folder_ + ": " + ec.message());
    RemoveStaleTemps();

    FileWriteOptions options{.durable = true, .mode = 0600, .fault = fault_};
    auto temp = NewFile::Create(path_, options);
    if (!temp) return MakeError(temp.error());
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto r = temp->Write(text); !r) return r;
    if (auto r = temp->Finish(); !r) return r;
    // Runs only once the new bytes are completely written, so a full disk fails the save before
    // the main file or the backup is touched. It must also come before Commit, which puts the new
    // file in the old one's place.
    if (auto kept = KeepBackup(); !kept) return kept;
    return temp->Commit();
}

// The file about to be replaced becomes the backup, but only if it is a readable record: a
// damaged file must not push out a good backup, and is kept aside instead of replaced unseen.
// A file that cannot be read, or a damaged one that cannot be moved aside, stops the save.
Result<void> SaveFile::KeepBackup() {
    // Nothing to keep, and an existing backup stays as it is.
    if (!Exists(path_)) return {};
    PlayerData current;
    if (auto problem = Read(path_, current)) {
        if (problem->kind == ReadFailure::Unreadable)
            return MakeError(problem->message + "; it is left as it is");
        if (!SetAside(path_, problem->message))
            return MakeError("the damaged " + path_ + " could not be moved aside");
        // The damaged file has left its place, so the save goes on and the older backup is kept.
        return {};
    }
    const bool link = IsLink(path_);
    if (link && !linkWarned_) {
        linkWarned_ = true;
        report_(LogLevel::Warning, "save file: " + path_ +
                                       " is a symbolic link; it is replaced by a regular file and "
                                       "what it points to is left as it is");
    }
    const std::string backup = BackupPath();
    // The link is made under a temporary name because link() refuses an existing target, and
    // removing the old backup first would leave a moment without one. The unlink clears a leftover
    // of the same name, which would make link() fail too.
    std::string temp = backup + ".tmp-" + std::to_string(::getpid()) + "-link";
    ::unlink(temp.c_str());
    // A hard link to a symbolic link would be the link again: copy through it instead.
    bool made =
        !link && !Injected(SaveStep::Link, path_) && ::link(path_.c_str(), temp.c_str()) == 0;
    // Without a hard link the backup is a copy of the bytes. If that fails as well, it is only a
    // warning: the new record is worth more than a fresh backup, so the save continues.
    if (!made) {
        ReadFailure kind;
        auto bytes = ReadBytes(path_, kind);
        ::unlink(temp.c_str());
        if (!bytes) {
            report_(LogLevel::Warning, "save file: could not keep the backup " + backup);
            return {};
        }
        if (auto r = ReplaceFile(backup, *bytes, {.durable = true, .mode = 0600, .fault = fault_});
            !r)
            report_(LogLevel::Warning, "save file: could not keep the backup " + backup);
        return {};
    }
    if (made && !Injected(SaveStep::Rename, temp) && ::rename(temp.c_str(), backup.c_str()) == 0)
        return {};
    ::unlink(temp.c_str());
    report_(LogLevel::Warning, "save file: could not keep the backup " + backup);
    return {};
}

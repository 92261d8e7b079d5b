/*
 * Loads, checks and replaces the save file and its backup. Load tries the main file, then the
 * backup, and sorts each failure into damaged, which is moved aside, or unreadable, which is left
 * in place; blocked_ carries a main file that must stay over to later saves, which SaveBytes then
 * refuses. A save goes through WriteDurably: temporary file, sync, backup, rename, folder sync, in
 * that order. Injected stands before the system calls a fault can replace and feeds its errno into
 * the same error paths as a real failure.
 */
#include "game/data/SaveFile.hpp"

#include "game/data/PlayerDataCodec.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kTempMark = ".tmp-";

std::string SystemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Looks at the entry itself, so a link to nothing still counts as there. Errors other than a
// missing path, such as a denied permission, count as there too: taking the file for absent would
// let a new record replace it.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Makes renames and new links in the folder survive a power cut.
bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // errno is only looked at when fsync fails, because || stops at a success.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

// The zero time gives "19700101T000000Z": no colons or spaces, and names sort by time.
std::string UtcStamp(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// A temporary file is stale when the process named in it is gone (or it names none).
bool StaleTemp(const std::string& name, const std::string& prefix) {
    // For "playerData.kez.tmp-123-4" the prefix ends before the dash, rest is "-123-4", and strtol
    // reads 123 and stops at the second dash.
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    if (rest.empty()) return true; // the fixed name older versions used
    if (rest.rfind("-", 0) != 0) return false;
    const long pid = std::strtol(rest.c_str() + 1, nullptr, 10);
    if (pid <= 0) return true;
#ifdef __EMSCRIPTEN__
    return pid != long(::getpid()); // the page is the only process
#else
    // Signal 0 sends nothing and only tests for the process. ESRCH means there is none; a denied
    // permission means it is alive, so its file is kept.
    return pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#endif
}
} // namespace

// folder_ is declared before path_ and so is ready when path_ is built from it. An empty folder
// becomes ".", which also keeps back() valid, and "saves/" gives "saves/playerData.kez" without a
// second slash.
SaveFile::SaveFile(std::string folder)
    : folder_(folder.empty() ? std::string(".") : std::move(folder)),
      path_(folder_ + (folder_.back() == '/' ? "" : "/") + kFileName),
      clock_([] { return std::time(nullptr); }),
      report_([](LogLevel level, const std::string& text) { Log::Write(level, text); }) {}

Result<std::vector<uint8_t>> SaveFile::ReadBytes(const std::string& path, ReadFailure& kind) const {
    // The default until the file has been read to its end: an error such as a denied permission
    // says nothing about the content, so the callers must not move the file.
    kind = ReadFailure::Unreadable;
    // Non-blocking so a pipe or device in the file's place cannot hang the load.
    int fd = -1;
    if (int e = Injected(SaveStep::Open, path))
        errno = e;
    else
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // A link to nothing (or a loop of links) holds no record: nothing to lose there.
        if (error == ENOENT || error == ELOOP || error == ENOTDIR) kind = ReadFailure::Damaged;
        return MakeError(SystemError("cannot open " + path, error));
    }
    struct stat st;
    // Asks the open descriptor, not the path, so the answer is about the very file that will be
    // read. A folder can be opened read-only and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        kind = ReadFailure::Damaged;
        return MakeError(path + " is not a regular file");
    }
    // Read up to one byte past the cap, so a file larger than it is seen as such whatever
    // its size was when it was opened.
    std::vector<uint8_t> bytes(std::min(size_t(st.st_size), kMaxSaveFileSize) + 1);
    size_t size = 0;
    for (;;) {
        // Full means the file has outgrown its first size. With 100 bytes at fstat the buffer
        // holds 101; if all 101 fill, it grows once to the cap plus one, and filling that proves
        // the file too large.
        if (size == bytes.size()) {
            if (size > kMaxSaveFileSize) break;
            bytes.resize(kMaxSaveFileSize + 1);
        }
        ssize_t n = 0;
        if (int e = Injected(SaveStep::Read, path)) {
            errno = e;
            n = -1;
        } else {
            n = ::read(fd, bytes.data() + size, bytes.size() - size);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Copied first because close may change errno.
            const int error = errno;
            ::close(fd);
            return MakeError(SystemError("cannot read " + path, error));
        }
        if (n == 0) break;
        size += size_t(n);
    }
    ::close(fd);
    // The file has been read in full, so what is wrong from here on lies in its content or size.
    kind = ReadFailure::Damaged;
    if (size > kMaxSaveFileSize)
        return MakeError(path + " is larger than the " + std::to_string(kMaxSaveFileSize) +
                         " bytes a save file may hold");
    bytes.resize(size);
    return bytes;
}

// Only this pair of steps decides the kind: ReadBytes sets it for its own failures, and bytes that
// do not decode are damaged. out is assigned only on success.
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
    // The object is there just to call Read, which uses the path as given, so its folder "." plays
    // no part.
    if (auto problem = SaveFile(".").Read(path, data)) return MakeError(problem->message);
    return data;
}

Result<LoadOutcome> SaveFile::Load() {
    struct stat st;
    // A folder that does not exist passes: the load then finds no file, and the first save creates
    // the folder.
    if (::stat(folder_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return MakeError("save folder " + folder_ + " is not a folder");
    // A new Load judges the files afresh, so it can lift an earlier block.
    blocked_.clear();
    RemoveStaleTemps();
    LoadOutcome outcome;
    bool found = false;
    // The main file comes first and a good one ends the loop, so the backup is not even opened
    // then. With a damaged main file and a good backup, the first is moved aside, the second gives
    // source Backup, and saves stay allowed.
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
            // Only the main file blocks, since it is the one a save replaces. The loop still goes
            // on to the backup, so the player may get a record although saves are refused.
            if (main) blocked_ = problem->message + "; it is left as it is";
            continue;
        }
        if (auto moved = SetAside(path, problem->message))
            outcome.movedAside.push_back(*moved);
        else if (main)
            blocked_ = "the damaged " + path + " could not be moved aside";
    }
    // Neither file gave a record, so outcome.data is still the default one; found tells a first
    // launch from files that were there but gave nothing.
    if (outcome.source != LoadSource::Main && outcome.source != LoadSource::Backup) {
        outcome.source = found ? LoadSource::RecoveredNew : LoadSource::NoneFound;
        if (found) report_(LogLevel::Warning, "save file: no readable file, starting a new record");
    }
    outcome.savesBlocked = blocked_;
    if (!blocked_.empty())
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
    // Tries the plain name, then "-1" up to "-999", so several files moved aside within one second
    // get names of their own.
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        int linked = -1;
        if (int e = Injected(SaveStep::Link, path))
            errno = e;
        else
            linked = ::link(path.c_str(), target.c_str());
        // The new name exists before the old one goes, so an interruption in between leaves the
        // file under both names, not under none.
        if (linked == 0) {
            ::unlink(path.c_str());
            SyncFolder(folder_);
            return target;
        }
        // EEXIST means the name is taken, by a link to nothing as well, so the next number is
        // tried.
        if (errno == EEXIST) continue;
        // No hard links here (or a folder): rename, after making sure the name is free.
        if (Exists(target)) continue;
        // Unlike link, rename would silently replace a file at the target, hence the check above.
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

// Save ends here too, so both refuse while blocked_ is set, without touching the disk, and each
// failure is reported once as well as returned.
Result<void> SaveFile::SaveBytes(const std::vector<uint8_t>& bytes) {
    Result<void> written = blocked_.empty() ? WriteDurably(bytes) : MakeError(blocked_);
    if (!written) report_(LogLevel::Error, "save file: " + written.error());
    return written;
}

int SaveFile::CreateTemp(const std::string& base, std::string& name) {
    // Shared by all SaveFile objects of the process, so two of them on one folder do not pick the
    // same name in turn.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        if (int e = Injected(SaveStep::Create, name)) {
            errno = e;
            return -1;
        }
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another try; any other error would come back with the next
        // name too, so it goes to the caller in errno.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Leaves fd open on success and on failure: closing it is up to the caller. On false, errno holds
// the reason.
bool SaveFile::WriteFile(int fd, const std::vector<uint8_t>& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = 0;
        if (int e = Injected(SaveStep::Write, path)) {
            errno = e;
            n = -1;
        } else {
            // Cleared so that a write that takes 0 bytes without an error can be told apart; it is
            // then given EIO, so the message has a cause.
            errno = 0;
            n = ::write(fd, bytes.data() + done, bytes.size() - done);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (errno == 0) errno = EIO;
            return false;
        }
        // A write may take only a part: of 1000 bytes, 600 may go first, and the next round starts
        // at 600 with 400 left.
        done += size_t(n);
    }
    if (int e = Injected(SaveStep::Sync, path)) {
        errno = e;
        return false;
    }
    // The bytes must be on disk before the rename, or a power cut could leave the final name on an
    // incomplete file.
    return ::fsync(fd) == 0;
}

// Our own leftovers of a process that died while saving; a folder is removed only if empty.
void SaveFile::RemoveStaleTemps() {
    if (tempsSwept_) return;
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    // Set only once the folder could be opened. If it was missing at Load, the first save sweeps
    // after creating it; later calls do nothing.
    tempsSwept_ = true;
    const std::string name = kFileName;
    const std::string prefixes[] = {name + ".tmp", name + ".bak.tmp"};
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        for (const std::string& prefix : prefixes)
            if (StaleTemp(file, prefix)) stale.push_back(folder_ + "/" + file);
    }
    ::closedir(dir);
    // Removal waits until the listing is closed, so the folder does not change while it is being
    // read. lstat makes sure that a link is removed itself and not followed.
    for (const std::string& path : stale) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        const int r = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
        if (r == 0) report_(LogLevel::Info, "save file: removed the stale " + path);
    }
}

Result<void> SaveFile::WriteDurably(const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return MakeError("cannot create " + folder_ + ": " + ec.message());
    RemoveStaleTemps();

    std::string temp;
    // Created beside the save file, so the rename stays within one folder and can replace the old
    // file in a single step.
    const int fd = CreateTemp(path_, temp);
    if (fd < 0)
        return MakeError(SystemError("cannot create a temporary file beside " + path_, errno));
    bool ok = WriteFile(fd, bytes, temp);
    int error = ok ? 0 : errno;
    // close can report a write error that came late, so it counts as a failed write, but it must
    // not hide an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return MakeError(SystemError("cannot write " + temp, error));
    }

    // Must come before the rename, which takes the old record away from path_. An error here means
    // that the old file must not be replaced, so the new one is dropped.
    if (auto kept = KeepBackup(); !kept) {
        ::unlink(temp.c_str());
        return kept;
    }
    int renamed = -1;
    if (int e = Injected(SaveStep::Rename, temp))
        errno = e;
    else
        renamed = ::rename(temp.c_str(), path_.c_str());
    if (renamed != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        return MakeError(SystemError("cannot replace " + path_, renameError));
    }
    if (!SyncFolder(folder_)) return MakeError(SystemError("cannot sync folder " + folder_, errno));
    return {};
}

// The file about to be replaced becomes the backup, but only if it is a readable record: a
// damaged file must not push out a good backup, and is kept aside instead of replaced unseen.
// A file that cannot be read, or a damaged one that cannot be moved aside, stops the save.
Result<void> SaveFile::KeepBackup() {
    // Nothing is replaced, so an existing backup stays. This is the case after Load moved a
    // damaged main file aside and used the backup: the good backup survives the next save.
    if (!Exists(path_)) return {};
    // Decoded only to prove that the file is readable; the record itself is not used.
    PlayerData current;
    if (auto problem = Read(path_, current)) {
        if (problem->kind == ReadFailure::Unreadable)
            return MakeError(problem->message + "; it is left as it is");
        if (!SetAside(path_, problem->message))
            return MakeError("the damaged " + path_ + " could not be moved aside");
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
    // link needs a free name and cannot replace the old backup, so the link gets a temporary name
    // and the rename below swaps it in: the old backup stays until the new one is ready. The pid
    // lets StaleTemp recognize a leftover.
    std::string temp = backup + kTempMark + std::to_string(::getpid()) + "-link";
    ::unlink(temp.c_str());
    // A hard link to a symbolic link would be the link again: copy through it instead.
    bool made =
        !link && !Injected(SaveStep::Link, path_) && ::link(path_.c_str(), temp.c_str()) == 0;
    if (!made) {
        // Reached for a symbolic link or when no hard link could be made. CreateTemp puts its own
        // name into temp, so the rename and the cleanup below act on the copy.
        ReadFailure kind;
        auto bytes = ReadBytes(path_, kind);
        const int fd = bytes ? CreateTemp(backup, temp) : -1;
        if (fd >= 0) {
            made = WriteFile(fd, *bytes, temp);
            // close stands on the left so that it runs even after a failed write.
            made = ::close(fd) == 0 && made;
        }
    }
    if (made && !Injected(SaveStep::Rename, temp) && ::rename(temp.c_str(), backup.c_str()) == 0)
        return {};
    ::unlink(temp.c_str());
    // Without a new backup the save still goes on, since the record at path_ was just read as good
    // and the new one is already synced.
    report_(LogLevel::Warning, "save file: could not keep the backup " + backup);
    return {};
}

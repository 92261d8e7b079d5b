#include "game/data/SaveFile.hpp"

#include "engine/Log.hpp"
#include "game/data/PlayerDataCodec.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string SystemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

Result<std::vector<uint8_t>> ReadBytes(const std::string& path) {
    // Non-blocking so a pipe or device in the file's place cannot hang the load.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return MakeError(SystemError("cannot open " + path, errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return MakeError(path + " is not a regular file");
    }
    // Read up to one byte past the cap, so a file larger than it is seen as such whatever
    // its size was when it was opened.
    std::vector<uint8_t> bytes(std::min(size_t(st.st_size), kMaxSaveFileSize) + 1);
    size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMaxSaveFileSize) break;
            bytes.resize(kMaxSaveFileSize + 1);
        }
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return MakeError(SystemError("cannot read " + path, error));
        }
        if (n == 0) break;
        size += size_t(n);
    }
    ::close(fd);
    if (size > kMaxSaveFileSize)
        return MakeError(path + " is larger than the " + std::to_string(kMaxSaveFileSize) +
                         " bytes a save file may hold");
    bytes.resize(size);
    return bytes;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    errno = 0;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Makes renames and new links in the folder survive a power cut.
bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

std::string UtcStamp(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}
} // namespace

SaveFile::SaveFile(std::string folder)
    : folder_(folder.empty() ? std::string(".") : std::move(folder)),
      path_(folder_ + (folder_.back() == '/' ? "" : "/") + kFileName),
      clock_([] { return std::time(nullptr); }) {}

Result<PlayerData> SaveFile::ReadRecord(const std::string& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return MakeError(bytes.error());
    auto data = DecodePlayerData(*bytes);
    if (!data) return MakeError(path + ": " + data.error());
    return data;
}

Result<LoadOutcome> SaveFile::Load() {
    struct stat st;
    if (::stat(folder_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return MakeError("save folder " + folder_ + " is not a folder");
    LoadOutcome outcome;
    bool found = false;
    for (const std::string& path : {path_, BackupPath()}) {
        if (!Exists(path)) continue;
        found = true;
        auto data = ReadRecord(path);
        if (data) {
            outcome.data = std::move(*data);
            outcome.source = path == path_ ? LoadSource::Main : LoadSource::Backup;
            if (outcome.source == LoadSource::Backup)
                Log::Warning("save file: loaded the backup " + path);
            return outcome;
        }
        if (auto moved = SetAside(path, data.error())) outcome.movedAside.push_back(*moved);
    }
    outcome.source = found ? LoadSource::RecoveredNew : LoadSource::NoneFound;
    if (found) Log::Warning("save file: no readable file, starting a new record");
    return outcome;
}

std::optional<std::string> SaveFile::SetAside(const std::string& path, const std::string& why) {
    Log::Warning("save file: " + why);
    auto moved = MoveAside(path);
    if (!moved) {
        Log::Warning("save file: " + moved.error());
        return std::nullopt;
    }
    Log::Warning("save file: moved " + path + " to " + *moved);
    return *moved;
}

// A new link never replaces a file, so an earlier moved-aside file is never lost.
Result<std::string> SaveFile::MoveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + UtcStamp(clock_());
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            SyncFolder(folder_);
            return target;
        }
        if (errno == EEXIST) continue;
        // No hard links here (or a folder): rename, after making sure the name is free.
        if (Exists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            SyncFolder(folder_);
            return target;
        }
        return MakeError(SystemError("cannot move " + path + " aside", errno));
    }
    return MakeError("cannot move " + path + " aside: every name is taken");
}

Result<void> SaveFile::Save(const PlayerData& data) {
    Result<void> written = WriteDurably(EncodePlayerData(data));
    if (!written) Log::Error("save file: " + written.error());
    return written;
}

Result<void> SaveFile::WriteDurably(const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return MakeError("cannot create " + folder_ + ": " + ec.message());

    const std::string temp = path_ + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return MakeError(SystemError("cannot create " + temp, errno));
    const char* failedStep = nullptr;
    int error = 0;
    if (!WriteAll(fd, bytes)) {
        failedStep = "cannot write ";
        error = errno ? errno : EIO;
    } else if (::fsync(fd) != 0) {
        failedStep = "cannot flush ";
        error = errno;
    }
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "cannot close ";
        error = errno;
    }
    if (failedStep) {
        ::unlink(temp.c_str());
        return MakeError(SystemError(failedStep + temp, error));
    }

    KeepBackup();
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        return MakeError(SystemError("cannot replace " + path_, renameError));
    }
    if (!SyncFolder(folder_)) return MakeError(SystemError("cannot sync folder " + folder_, errno));
    return {};
}

// The file about to be replaced becomes the backup, but only if it is a readable record: a
// damaged file must not push out a good backup, and is kept aside instead of replaced unseen.
void SaveFile::KeepBackup() {
    if (!Exists(path_)) return;
    if (auto current = ReadRecord(path_); !current) {
        SetAside(path_, current.error());
        return;
    }
    const std::string backup = BackupPath();
    const std::string temp = backup + ".tmp";
    ::unlink(temp.c_str());
    bool made = ::link(path_.c_str(), temp.c_str()) == 0;
    if (!made) {
        // No hard links on this file system: copy.
        auto bytes = ReadBytes(path_);
        const int fd =
            bytes ? ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
        if (fd >= 0) {
            made = WriteAll(fd, *bytes) && ::fsync(fd) == 0;
            made = ::close(fd) == 0 && made;
        }
    }
    if (made && ::rename(temp.c_str(), backup.c_str()) == 0) return;
    ::unlink(temp.c_str());
    Log::Warning("save file: could not keep the backup " + backup);
}

/*
 * Writes a file by filling a temporary one in the same folder and renaming it over the target, so
 * the target's name leads to the old contents or the complete new ones. A NewFile goes through
 * Create, Write, Finish and Commit, and its destructor unlinks the temporary file unless Commit
 * renamed it. ReplaceFile runs that whole chain, while CheckWritable stops after Create.
 * RemoveStaleTemps clears what ended processes left behind, telling them by the process id in the
 * name.
 */
#include "engine/FileWrite.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// RemoveStaleTemps looks for the name plus ".tmp", and StaleTemp expects "-" and the process id
// next; change them together.
constexpr const char* kTempMark = ".tmp-";

std::string SystemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

int Injected(const FileFault& fault, FileStep step, const std::string& path) {
    return fault ? fault(step, path) : 0;
}

// "saves/a.dat" gives "saves", "a.dat" gives "." and "/a.dat" gives "/".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Something at `path` that a rename must not replace: "" when it is free, a file or a link.
std::string InTheWay(const std::string& path) {
    struct stat st;
    // lstat looks at a link itself, which is what a rename replaces, not its target. A failed
    // lstat counts as free; if the folder is the trouble, the calls that follow report it.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return path + " is a folder";
    if (S_ISFIFO(st.st_mode)) return path + " is a pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return path + " is a device";
    return path + " is not a regular file";
}

// A temporary file is stale when the process named in it is gone (or it names none).
bool StaleTemp(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0) return false;
    // For the prefix "a.dat.tmp", the name "a.dat.tmp-812-3" leaves "-812-3" and pid 812, as
    // strtol stops at the second dash. "a.dat.tmpx" is left alone as somebody else's file.
    const std::string rest = name.substr(prefix.size());
    if (rest.empty()) return true; // the fixed name older versions used
    if (rest.rfind("-", 0) != 0) return false;
    const long pid = std::strtol(rest.c_str() + 1, nullptr, 10);
    if (pid <= 0) return true;
#ifdef __EMSCRIPTEN__
    return pid != long(::getpid()); // the page is the only process
#else
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it is
    // gone; EPERM means it runs under another user, so its file stays. Our own files stay too, as
    // they may be in use right now.
    return pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#endif
}
} // namespace

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

std::string TempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // The pid keeps processes apart and the atomic counter keeps threads apart: process 812 gets
    // "a.dat.tmp-812-1", then "a.dat.tmp-812-2".
    return path + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

Result<NewFile> NewFile::Create(const std::string& path, FileWriteOptions options) {
    if (std::string why = InTheWay(path); !why.empty())
        return MakeError(why + ", not a file it may replace");
    NewFile file;
    file.path_ = path;
    file.options_ = std::move(options);
    // A name can be taken already, for example by a leftover of an ended process that had the same
    // pid. Each attempt takes the next counter value; any other error ends the loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.temp_ = TempNameFor(path);
        if (int e = Injected(file.options_.fault, FileStep::Create, file.temp_)) {
            errno = e;
            break;
        }
        // O_EXCL makes the open fail if anything has this name, so an existing file is never
        // written into.
        file.fd_ = ::open(file.temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          file.options_.mode);
        if (file.fd_ >= 0 || errno != EEXIST) break;
    }
    if (file.fd_ < 0) {
        const int error = errno;
        file.temp_.clear(); // nothing of ours to remove
        return MakeError(SystemError("cannot create a temporary file beside " + path, error));
    }
    return file;
}

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)), temp_(std::move(other.temp_)),
      options_(std::move(other.options_)), fd_(std::exchange(other.fd_, -1)),
      committed_(other.committed_), failed_(other.failed_) {
    // A moved-from string may keep its text, and then other's destructor would unlink the file
    // that now belongs to this object.
    other.temp_.clear();
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is given up first: closed, and removed if it was not committed.
        Drop();
        path_ = std::move(other.path_);
        temp_ = std::exchange(other.temp_, {});
        options_ = std::move(other.options_);
        fd_ = std::exchange(other.fd_, -1);
        committed_ = other.committed_;
        failed_ = other.failed_;
    }
    return *this;
}

NewFile::~NewFile() {
    Drop();
}

// Leaves fd_ at -1 and temp_ empty, so a second call does nothing.
void NewFile::Drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

Result<void> NewFile::Write(std::string_view bytes) {
    if (failed_ || fd_ < 0) return MakeError("cannot write " + temp_ + ": it is closed");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = -1;
        if (int e = Injected(options_.fault, FileStep::Write, temp_)) {
            errno = e;
        } else {
            // A write that returns 0 sets no errno; cleared here, it is reported as EIO below and
            // not as some older error.
            errno = 0;
            n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Finish and Commit refuse from now on, so a partly written file is never renamed into
            // place.
            failed_ = true;
            return MakeError(SystemError("cannot write " + temp_, errno ? errno : EIO));
        }
        // The system may take fewer bytes than offered: if 6 of 10 went out, the next round offers
        // the last 4.
        done += size_t(n);
    }
    return {};
}

Result<void> NewFile::Finish() {
    if (failed_) return MakeError("cannot write " + temp_ + ": an earlier write failed");
    // Already finished: this lets Commit follow an explicit Finish.
    if (fd_ < 0) return {};
    int error = 0;
    if (options_.durable) {
        if (int e = Injected(options_.fault, FileStep::Sync, temp_))
            error = e;
        else if (::fsync(fd_) != 0)
            error = errno;
    }
    // The close can report what the writes did not (a full disk on a network file system).
    const int fd = std::exchange(fd_, -1);
    // An injected failure still closes the real descriptor, so none leaks. The first error is the
    // one reported: a sync error is not replaced by a close error.
    if (int e = Injected(options_.fault, FileStep::Close, temp_)) {
        ::close(fd);
        if (!error) error = e;
    } else if (::close(fd) != 0 && !error) {
        error = errno;
    }
    if (error) {
        failed_ = true;
        return MakeError(SystemError("cannot write " + temp_, error));
    }
    return {};
}

Result<void> NewFile::Commit() {
    // Sync and close come before the rename; otherwise a power cut could leave the final name on a
    // file whose contents never reached the disk.
    if (auto r = Finish(); !r) return r;
    // Asked again, since something may have appeared at the path after Create looked.
    if (std::string why = InTheWay(path_); !why.empty())
        return MakeError(why + ", not a file it may replace");
    int renamed = -1;
    if (int e = Injected(options_.fault, FileStep::Rename, temp_))
        errno = e;
    else
        renamed = ::rename(temp_.c_str(), path_.c_str());
    if (renamed != 0) {
        failed_ = true;
        return MakeError(SystemError("cannot replace " + path_, errno));
    }
    // From here the new file is in place. A failed folder sync below is still returned as an
    // error, but the rename is not undone.
    committed_ = true;
    temp_.clear();
    const std::string folder = FolderOf(path_);
    if (options_.durable && !SyncFolder(folder))
        return MakeError(SystemError("cannot sync folder " + folder, errno));
    return {};
}

Result<void> ReplaceFile(const std::string& path, std::string_view bytes,
                         const FileWriteOptions& options) {
    auto file = NewFile::Create(path, options);
    if (!file) return MakeError(file.error());
    // On an early return the destructor of file removes the temporary one.
    if (auto r = file->Write(bytes); !r) return r;
    return file->Commit();
}

Result<void> ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes,
                         const FileWriteOptions& options) {
    return ReplaceFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
}

Result<void> CheckWritable(const std::string& path) {
    if (path.empty()) return MakeError("an empty file name");
    if (std::string why = InTheWay(path); !why.empty()) return MakeError(why + ", not a file");
    const std::string folder = FolderOf(path);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0)
        return MakeError(SystemError("the folder " + folder + " cannot be used", errno));
    if (!S_ISDIR(st.st_mode)) return MakeError(folder + " is not a folder");
    // Creating a real temporary file tests permissions and a read-only disk directly; the target
    // itself is not touched.
    auto probe = NewFile::Create(path);
    if (!probe) return MakeError(probe.error());
    return {}; // the probe removes itself
}

std::vector<std::string> RemoveStaleTemps(const std::string& folder, const std::string& name) {
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return removed;
    const std::string prefix = name + ".tmp";
    // Names are gathered first and removed after closedir, as deleting while readdir walks the
    // folder makes it unspecified what it still returns.
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (StaleTemp(file, prefix)) stale.push_back(folder + "/" + file);
    }
    ::closedir(dir);
    for (const std::string& path : stale) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        // rmdir fails on a folder that is not empty, so its contents stay. unlink on a link
        // removes the link and not its target.
        const int r = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
        if (r == 0) removed.push_back(path);
    }
    return removed;
}

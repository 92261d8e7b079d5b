/*
 * Takes an exclusive flock on a file in the data folder and keeps it for as long as the FolderLock
 * lives. Take ends in one of four ways: the lock held in fd_, a refusal in elsewhere_ that is also
 * entered in a registry for the whole process, a warning, or nothing at all. HeldElsewhere answers
 * from that registry without touching the disk. Release closes the descriptor and takes the
 * refusal out again.
 */
#include "engine/FolderLock.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

namespace {
// The folders this process found in another game's hands; the save writer's thread asks too.
std::mutex registryMutex;
// Callers hold registryMutex for as long as they use the map.
std::map<std::string, std::string>& Registry() {
    static std::map<std::string, std::string> folders;
    return folders;
}

std::string Key(const std::string& folder) {
    // "saves/./a/" and "saves/a" give the same key. The disk is not asked, so a relative and an
    // absolute spelling stay different keys.
    std::string key = std::filesystem::path(folder).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

#ifndef __EMSCRIPTEN__
// The holder's process id, as it wrote it into the lock file ("" if it has not yet).
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return "";
    size_t end = 0;
    while (end < size_t(n) && text[end] >= '0' && text[end] <= '9')
        ++end;
    // Reads up to the first character that is not a digit: "812\n" gives "812".
    return std::string(text, end);
}
#endif
} // namespace

std::string FolderLock::HeldElsewhere(const std::string& folder) {
    if (folder.empty()) return "";
    std::lock_guard lock(registryMutex);
    auto it = Registry().find(Key(folder));
    return it == Registry().end() ? "" : it->second;
}

FolderLock FolderLock::Take(const std::string& folder) {
    FolderLock lock;
    if (folder.empty()) return lock;
#ifndef __EMSCRIPTEN__ // a page is the only game in its storage
    std::error_code ec;
    // An error here is not looked at; if the folder is unusable, the open below fails and gives
    // the reason.
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // Never through a link, never blocking on a pipe put in its place.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Without a failed open the error is 0, which selects the "is not a file" wording.
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0) ::close(fd);
        lock.warning_ = "cannot lock the save folder " + folder + " (" + path +
                        (error ? std::string(": ") + std::strerror(error) : " is not a file") +
                        "); another game on it would not be noticed";
        return lock;
    }
    // The lock belongs to this one open of the file, so a second Take in the same process is
    // refused as well while the first is held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            lock.warning_ = "cannot lock the save folder " + folder + " (" + std::strerror(error) +
                            "); another game on it would not be noticed";
            return lock;
        }
        const std::string holder = HolderOf(fd);
        ::close(fd);
        lock.elsewhere_ = "another game" + (holder.empty() ? "" : " (process " + holder + ")") +
                          " is using the save folder " + folder;
        // folder_ is set only on a refusal, so Release leaves the registry alone for a lock that
        // was held.
        lock.folder_ = Key(folder);
        std::lock_guard guard(registryMutex);
        Registry()[lock.folder_] = lock.elsewhere_;
        return lock;
    }
    // Ours: the process id tells a second game who has it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first so nothing of an earlier holder's text remains. The result of the write is
    // ignored: the lock holds without it, and a second game merely cannot name the process.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    // The descriptor has to stay open, since closing it would give up the lock.
    lock.fd_ = fd;
#endif
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), elsewhere_(std::move(other.elsewhere_)),
      warning_(std::move(other.warning_)), fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // Lets go of the present lock or registry entry before taking over other's.
        Release();
        folder_ = std::exchange(other.folder_, {});
        elsewhere_ = std::move(other.elsewhere_);
        warning_ = std::move(other.warning_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    Release();
}

void FolderLock::Release() {
    if (fd_ >= 0) ::close(fd_); // the lock goes with the last descriptor
    fd_ = -1;
    if (!folder_.empty()) {
        std::lock_guard guard(registryMutex);
        Registry().erase(folder_);
    }
    folder_.clear();
}

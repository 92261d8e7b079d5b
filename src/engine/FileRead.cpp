/*
 * Reads a whole regular file into memory under a size cap and sorts what can go wrong into the
 * ReadFailure kinds. ReadWholeFile opens first, checks the opened descriptor, then reads until end
 * of file or one byte past the cap. A FileFault can stand in for the open or a read by supplying
 * an errno. ReadFileText reduces the outcome to the bytes or the message.
 */
#include "engine/FileRead.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

FileContents Failed(ReadFailure kind, std::string message) {
    FileContents out;
    out.failure = kind;
    out.message = std::move(message);
    return out;
}

int Injected(const FileFault& fault, FileStep step, const std::string& path) {
    return fault ? fault(step, path) : 0;
}
} // namespace

std::string SizeText(size_t bytes) {
    // Only exact multiples are shortened: 65536 gives "64 KB", 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

FileContents ReadWholeFile(const std::string& path, size_t cap, const char* kind,
                           const FileFault& fault) {
    int fd = -1;
    if (int e = Injected(fault, FileStep::Open, path))
        errno = e;
    else
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Copied at once, as building the message may change errno.
        const int error = errno;
        const std::string why = path + ": cannot open (" + std::strerror(error) + ")";
        if (error == ENOENT || error == ENOTDIR) return Failed(ReadFailure::Missing, why);
        if (error == ELOOP) return Failed(ReadFailure::NotRegular, why);
        return Failed(ReadFailure::Unreadable, why);
    }
    // Zeroed, so if fstat fails WhatItIs sees mode 0 and answers "not a regular file".
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string what = WhatItIs(st.st_mode);
        ::close(fd);
        return Failed(ReadFailure::NotRegular, path + ": " + what + ", not " + kind);
    }
    // Up to one byte past the cap, so a file that grows while it is read is still caught.
    FileContents out;
    out.bytes.resize(std::min(size_t(st.st_size), cap) + 1);
    size_t size = 0;
    for (;;) {
        // A full buffer must grow before the next read: asking for 0 bytes returns 0, which would
        // pass for end of file. With 100 bytes and a cap of 1000 the buffer holds 101, and the
        // spare byte lets the next read find the end.
        if (size == out.bytes.size()) {
            if (size > cap) break;
            out.bytes.resize(cap + 1);
        }
        ssize_t n = -1;
        if (int e = Injected(fault, FileStep::Read, path))
            errno = e;
        else
            n = ::read(fd, out.bytes.data() + size, out.bytes.size() - size);
        // A signal interrupted the read before it got anything; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return Failed(ReadFailure::Unreadable,
                          path + ": cannot read (" + std::strerror(error) + ")");
        }
        if (n == 0) break;
        size += size_t(n);
    }
    ::close(fd);
    // A file of exactly cap bytes is accepted.
    if (size > cap)
        return Failed(ReadFailure::TooLarge,
                      path + ": larger than the " + SizeText(cap) + " " + kind + " may hold");
    out.bytes.resize(size);
    return out;
}

Result<std::string> ReadFileText(const std::string& path, size_t cap, const char* kind) {
    FileContents read = ReadWholeFile(path, cap, kind);
    if (!read.ok()) return MakeError(read.message);
    return std::move(read.bytes);
}

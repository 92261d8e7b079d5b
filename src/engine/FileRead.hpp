#pragma once
// The one way the game reads a file: opened without blocking (a pipe or a device in its place
// cannot hang the game), only a regular file, and never more than a cap of its kind, so a link to
// /dev/zero or a huge file cannot eat the memory.

#include "engine/Result.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The steps of reading and writing files that a test can make fail (FileFault).
enum class FileStep { Open, Read, Create, Write, Sync, Close, Link, Rename };
// Tests: returns an errno to make `step` on `path` fail with, or 0.
using FileFault = std::function<int(FileStep, const std::string& path)>;

enum class ReadFailure {
    Missing,    // nothing there (or a folder on the way is not one)
    Unreadable, // there, but permissions or the disk refuse it: it may read another time
    NotRegular, // a folder, pipe, device, socket or a loop of links
    TooLarge,   // more bytes than its kind may hold
};

struct FileContents {
    std::string bytes;
    std::optional<ReadFailure> failure; // none: bytes is the whole file
    std::string message;                // "<path>: why", when it failed
    bool ok() const { return !failure; }
};

// `kind` names what the file is for the message ("a scene file", "the settings file").
FileContents ReadWholeFile(const std::string& path, size_t cap, const char* kind,
                           const FileFault& fault = {});
// The same as a Result: the bytes, or the message.
Result<std::string> ReadFileText(const std::string& path, size_t cap, const char* kind);

// "64 KB", "8 MB": a cap as the messages say it.
std::string SizeText(size_t bytes);

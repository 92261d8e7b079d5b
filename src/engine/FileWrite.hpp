#pragma once
// The one way the game writes a file: into a temporary file beside it, created exclusively under
// a name of its own ("<name>.tmp-<pid>-<n>", never through a link), every write, the sync and the
// close checked, and only then renamed into place. A failure at any step leaves the old file as it
// was. A folder, pipe or device at the file's name is never replaced.

#include "engine/FileRead.hpp"
#include "engine/Result.hpp"

#include <string>
#include <string_view>
#include <vector>

struct FileWriteOptions {
    bool durable =
        false; // fsync the file and, after the rename, its folder (what the player keeps)
    unsigned mode = 0644; // of the new file
    FileFault fault;      // tests
};

// A file being written under its temporary name; dropped before Commit, it is removed.
class NewFile {
  public:
    static Result<NewFile> Create(const std::string& path, FileWriteOptions options = {});
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    Result<void> Write(std::string_view bytes); // all of them, or the error
    Result<void> Finish();                      // sync (when durable) and close, both checked
    Result<void> Commit();                      // Finish, then rename into place
    const std::string& Path() const { return path_; }
    const std::string& TempPath() const { return temp_; }

  private:
    NewFile() = default;
    void Drop();
    std::string path_, temp_;
    FileWriteOptions options_;
    int fd_ = -1;
    bool committed_ = false;
    bool failed_ = false; // a step failed: Commit refuses
};

// The whole file at once.
Result<void> ReplaceFile(const std::string& path, std::string_view bytes,
                         const FileWriteOptions& options = {});
Result<void> ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes,
                         const FileWriteOptions& options = {});

// Before a long run: whether ReplaceFile can put a file at `path` (its folder exists and takes a
// new file; nothing but a regular file or a link is in the way). The message names the path.
Result<void> CheckWritable(const std::string& path);

// "<name>.tmp-<pid>-<n>" beside `path` for this process (the stale-file sweep reads the pid).
std::string TempNameFor(const std::string& path);
// Removes what dead processes left in `folder` while writing `name`: "<name>.tmp" (an older
// fixed name) and "<name>.tmp-<pid>-..." whose process is gone; an empty folder of those names
// too. Returns the paths removed.
std::vector<std::string> RemoveStaleTemps(const std::string& folder, const std::string& name);

// Makes renames and new links in the folder survive a power cut; false when it cannot.
bool SyncFolder(const std::string& folder);

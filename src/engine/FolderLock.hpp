#pragma once
// One game at a time writes in a data folder. The first takes an exclusive lock on the folder's
// "bitcave.lock" (flock: the system lets it go when the process ends, however it ends) and holds
// it for the run; a second game finds it taken, is told which process holds it, and writes
// nothing there: its save, settings and replays refuse with that reason (HeldElsewhere).

#include <string>

class FolderLock {
  public:
    static constexpr const char* kFileName = "bitcave.lock";

    // Never waits. An empty folder name locks nothing.
    static FolderLock Take(const std::string& folder);
    FolderLock() = default; // holds nothing
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock(); // lets the folder go

    // Another game holds the folder: this one must not write in it.
    bool heldElsewhere() const { return !elsewhere_.empty(); }
    // Why this game does not write there ("another game (process 123) is using ..."), or "".
    const std::string& elsewhere() const { return elsewhere_; }
    // The lock could not be had for another reason (a read-only folder): saving goes on unlocked.
    const std::string& warning() const { return warning_; }

    // While a FolderLock that found `folder` held by another game lives: why this game must not
    // write there; "" otherwise. The save, the settings file and the replays ask it.
    static std::string HeldElsewhere(const std::string& folder);

  private:
    void Release();
    std::string folder_; // as registered
    std::string elsewhere_, warning_;
    int fd_ = -1;
};

#pragma once
// A private folder of the process's own under the system's temporary folder, made with mkdtemp
// (a name nobody can guess or plant beforehand, readable by this user only) and removed with all
// it holds when the object goes, on every way out of the run.

#include "engine/Result.hpp"

#include <string>

class TempFolder {
  public:
    // prefix: the name's start, e.g. "bitcave-replay-" (six random characters follow).
    static Result<TempFolder> Make(const std::string& prefix);
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    TempFolder() = default;
    void Remove();
    std::string path_;
};

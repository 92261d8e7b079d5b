#pragma once
// Where a schema's errors go: keeps the one that comes first in the file.

#include "engine/scenedata/SceneNode.hpp"
#include "engine/scenedata/Schema.hpp"

#include <string>
#include <string_view>
#include <vector>

// "file:line: " or, with no known place, "file: ".
inline std::string Where(std::string_view file, SourcePos at) {
    std::string out(file);
    if (at.line > 0) out += ":" + std::to_string(at.line);
    return out + ": ";
}

struct Schema::Sink {
    std::string_view file;
    bool failed = false;
    SourcePos pos;
    std::string message;
    std::vector<std::string>* overrides = nullptr; // where Schema::Overrode notes its keys
    std::vector<KeyEntry>* listing = nullptr;      // set: list the keys, read nothing

    void Offer(SourcePos at, const std::string& what) {
        if (failed && !(at < pos)) return;
        failed = true;
        pos = at;
        message = Where(file, at) + what;
    }
};

#include "engine/render/DrawingLayers.hpp"

#include <atomic>

namespace {
// Versions are unique across all lists, so a cached index never matches a different list.
uint32_t NextVersion() {
    static std::atomic<uint32_t> counter{1};
    return ++counter;
}
} // namespace

void DrawingLayers::Set(std::vector<std::string> names) {
    names_ = std::move(names);
    version_ = NextVersion();
}

int DrawingLayers::IndexOf(std::string_view name) const {
    if (name.empty()) return 0;
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

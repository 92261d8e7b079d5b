/*
 * Keeps one process-wide table of layer names and turns names into indices and collision masks. An
 * empty string marks an unnamed layer and is never found by lookup.
 */
#include "engine/physics/PhysicsLayers.hpp"

#include <array>

namespace {
// Built on first call, so it is ready even for callers that run during static initialization.
std::array<std::string, PhysicsLayers::kCount>& Names() {
    static std::array<std::string, PhysicsLayers::kCount> names{"Default"};
    return names;
}
} // namespace

Result<void> PhysicsLayers::Set(int layer, std::string name) {
    if (layer < 0 || layer >= kCount)
        return MakeError("physics layer " + std::to_string(layer) + " is outside 0 to 15");
    // An empty name skips the duplicate check, so many layers can be unnamed; giving a layer the
    // name it already has also passes.
    int existing = name.empty() ? -1 : IndexOf(name);
    if (existing >= 0 && existing != layer)
        return MakeError("physics layer name \"" + name + "\" already names layer " +
                         std::to_string(existing));
    Names()[size_t(layer)] = std::move(name);
    return {};
}

int PhysicsLayers::IndexOf(std::string_view name) {
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[size_t(i)] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::NameOf(int layer) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? Names()[size_t(layer)] : none;
}

// One unknown name fails the whole call; an empty list gives mask 0.
Result<uint32_t> PhysicsLayers::MaskOf(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (auto& name : names) {
        int layer = IndexOf(name);
        if (layer < 0) return MakeError("unknown physics layer \"" + name + "\"");
        mask |= Bit(layer);
    }
    return mask;
}

void PhysicsLayers::Reset() {
    auto& names = Names();
    names.fill({});
    names[0] = "Default";
}

#pragma once
// PhysicsLayers: the names of the sixteen collision layers, so scene data can say "Cave" or
// "Creature" and code can turn names into masks. One table for the whole game.

#include "engine/Result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PhysicsLayers {
  public:
    static constexpr int kCount = 16;
    static constexpr uint32_t kAll = 0xFFFF; // every layer

    // Names a layer (0 to 15). A name may name one layer only; "" clears the layer's name.
    static Result<void> Set(int layer, std::string name);
    // The layer with this name, or -1.
    static int IndexOf(std::string_view name);
    // The name of a layer ("" when unnamed or out of range).
    static const std::string& NameOf(int layer);
    // The mask of the named layers; an unknown name is an error naming it.
    static Result<uint32_t> MaskOf(const std::vector<std::string>& names);
    static constexpr uint32_t Bit(int layer) {
        return layer >= 0 && layer < kCount ? 1u << layer : 0u;
    }
    // Back to one named layer, "Default" at 0.
    static void Reset();
};

#pragma once
// The named drawing layers in the order they are drawn, first at the back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DrawingLayers {
  public:
    DrawingLayers() = default; // one unnamed layer
    explicit DrawingLayers(std::vector<std::string> names) { Set(std::move(names)); }

    void Set(std::vector<std::string> names);
    // -1 for a name not in the list. The empty name is the first layer.
    int IndexOf(std::string_view name) const;
    const std::vector<std::string>& names() const { return names_; }
    // Changes whenever the list does, so drawables can cache their index.
    uint32_t version() const { return version_; }

  private:
    std::vector<std::string> names_;
    uint32_t version_ = 1;
};

#pragma once
// The cave's occupancy grid: 1 wall, 0 floor, indexed [x, y] with x the column from the left
// and y the row from the bottom.

#include <cstddef>
#include <cstdint>
#include <vector>

class CaveGrid {
  public:
    CaveGrid() = default;
    CaveGrid(int width, int height, int32_t value = 0)
        : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
          cells_(size_t(width_) * size_t(height_), value) {}

    // Resizes and fills, keeping the storage: a new cave every round allocates nothing.
    void Assign(int width, int height, int32_t value) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        cells_.assign(size_t(width_) * size_t(height_), value);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return cells_.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Column-major, so a column's cells lie together, matching the x-outer visiting order.
    int32_t& operator()(int x, int y) { return cells_[size_t(x) * size_t(height_) + size_t(y)]; }
    int32_t operator()(int x, int y) const {
        return cells_[size_t(x) * size_t(height_) + size_t(y)];
    }
    // Column x's cells, bottom to top.
    const int32_t* column(int x) const { return cells_.data() + size_t(x) * size_t(height_); }
    int32_t* column(int x) { return cells_.data() + size_t(x) * size_t(height_); }
    bool operator==(const CaveGrid&) const = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<int32_t> cells_;
};

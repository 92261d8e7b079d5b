#include "game/cave/MapGenerator.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// Shortest text that reads back as the same float: the same on every standard library.
std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
// Per cell of a padded column, what it becomes with the cell below floor (bit 0) or wall
// (bit 1), from its other seven neighbours: five or more walls make wall either way, two or
// fewer floor; three make floor or leave it, four leave it or make wall. The buffers never
// overlap, so the loop vectorises.
void Outcomes(const uint8_t* __restrict c, ptrdiff_t stride, int h, uint8_t* __restrict out) {
    const uint8_t* __restrict l = c - stride;
    const uint8_t* __restrict r = c + stride;
    // In bytes throughout (a count is at most 7), so the loop runs sixteen cells a step.
    for (int y = 0; y < h; ++y) {
        const uint8_t n =
            uint8_t(l[y - 1] + l[y] + l[y + 1] + c[y + 1] + r[y - 1] + r[y] + r[y + 1]);
        const uint8_t self = c[y];
        const uint8_t wall = n >= 5 ? 3 : 0, three = n == 3 ? uint8_t(self + self) : 0,
                      four = n == 4 ? uint8_t(2 | self) : 0;
        out[y] = uint8_t(wall | three | four);
    }
}
} // namespace

void MapGenerator::Describe(Schema& s) {
    s.Field("sideFiller", sideFiller).Between(0, 50);
    s.Field("topFiller", topFiller).Between(0, 50);
    s.Field("borderSize", borderSize).Between(0, 50); // 0 still pads one cell, see BorderedMap
    s.Field("widthSafeZone", widthSafeZone).Within(0, 1);
    s.Field("heightSafeZone", heightSafeZone).Within(0, 1);
    s.Field("openZoneScale", openZoneScale).Between(0, 1);
    s.Field("smoothness", smoothness).Between(0, 20);
    s.Field("seed", seed);
    s.Field("useRandomSeed", useRandomSeed);
    s.Field("randomFillPercent", randomFillPercent).Between(0, 100);
}

void MapGenerator::Setup() {
    meshGen = node().GetComponent<MeshGenerator>();
    if (!meshGen) Log::Error("MapGenerator: no MeshGenerator on " + node().name);
    Vec2 screen = input().screenSize();
    Setup(CameraMaster::MainOrthographicSize(scene()), Vec2i{int(screen.x), int(screen.y)});
}

void MapGenerator::Setup(float orthographicSize, Vec2i screenPixels) {
    if (screenPixels.x <= 0 || screenPixels.y <= 0) {
        Log::Warning("MapGenerator: screen of " + std::to_string(screenPixels.x) + "x" +
                     std::to_string(screenPixels.y) + " pixels; sizing for 1080x1920");
        screenPixels = {1080, 1920};
    }
    float viewHeight = 2 * orthographicSize;
    squareSize = float(screenPixels.x) / float(screenPixels.y);
    int rows = int(std::ceil(viewHeight / squareSize)) + 2;
    int columns = int(std::ceil(squareSize * float(rows)));
    SetGridSize(columns, rows);
}

void MapGenerator::SetGridSize(int gridWidth, int gridHeight) {
    width = gridWidth;
    height = gridHeight;
    // The forced floor may be a smaller rectangle than the safe zone the spawner and the menus
    // use, so the rock can shape more of the cave; the start stays open.
    auto open = [this](FloatRange z) {
        if (openZoneScale >= 1) return z; // exactly the safe zone, no rounding
        float mid = (z.x + z.y) / 2, half = (z.y - z.x) / 2 * openZoneScale;
        return FloatRange{mid - half, mid + half};
    };
    FloatRange w = open(widthSafeZone), h = open(heightSafeZone);
    // The one cell of widening on each side makes the strict zone tests below inclusive.
    widthZone = {w.x * float(width) - 1, w.y * float(width) + 1};
    heightZone = {h.x * float(height) - 1, h.y * float(height) + 1};
}

bool MapGenerator::InWidthZone(int num) const {
    float n = float(num);
    return widthZone.x < n && n < widthZone.y;
}

bool MapGenerator::InHeightZone(int num) const {
    float n = float(num);
    return heightZone.x < n && n < heightZone.y;
}

void MapGenerator::GenerateMap() {
    RandomFillMap(); // sizes the grid and writes every cell
    if (trace) trace->fill = map;
    if (smoothness > 0) {
        LoadPadded();
        for (int i = 0; i < smoothness; ++i)
            SmoothPadded();
        StorePadded();
    }
    if (trace) trace->smoothed = map;
    const int b = borderSize > 1 ? borderSize : 1; // as BorderedMap
    bordered_.Assign(map.width() + 2 * b, map.height() + 2 * b, 1);
    for (int x = 0; x < map.width(); ++x)
        std::copy_n(map.column(x), map.height(), bordered_.column(x + b) + b);
    if (trace) trace->bordered = bordered_;
    if (meshGen)
        meshGen->GenerateMesh(bordered_, squareSize);
    else
        Log::Warning("MapGenerator: no mesher, the new cave is not meshed");
}

void MapGenerator::RandomFillMap() {
    if (useRandomSeed) {
        if (attached_)
            seed = FloatText(float(time().time)) + seedSalt;
        else
            Log::Warning("MapGenerator: no game clock outside a scene; keeping seed " + seed);
    }
    if (map.width() != width || map.height() != height) map.Assign(width, height, 0);
    Pcg32 generator(uint64_t(uint32_t(StringHash(seed))));
    // Which rows are frame and which lie in the forced floor's rows, once for every column.
    enum : uint8_t { kFrame = 1, kZone = 2 };
    rowKinds_.resize(size_t(std::max(height, 0)));
    for (int y = 0; y < height; ++y)
        rowKinds_[size_t(y)] =
            uint8_t((y <= sideFiller || y >= height - topFiller - 1 ? kFrame : 0) |
                    (InHeightZone(y) ? kZone : 0));
    // generator.Range(0, 100) with its divisions done once: the top partial bucket rejected,
    // then the draw modulo 100; a draw v makes wall when randomFillPercent > v.
    constexpr uint64_t kSpan = 100;
    constexpr uint64_t kLimit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % kSpan);
    int32_t wallFor[kSpan];
    for (uint64_t v = 0; v < kSpan; ++v)
        wallFor[v] = randomFillPercent > float(int32_t(v)) ? 1 : 0;
    for (int x = 0; x < width; ++x) {
        const bool frameColumn = x <= sideFiller || x >= width - sideFiller - 1;
        const uint8_t floorRows = InWidthZone(x) ? kZone : 0;
        int32_t* column = map.column(x);
        for (int y = 0; y < height; ++y) {
            const uint8_t row = rowKinds_[size_t(y)];
            int32_t cell;
            if (frameColumn || (row & kFrame)) {
                cell = 1; // the frame wins over the safe zone
            } else if (row & floorRows) {
                cell = 0;
            } else {
                uint64_t r;
                do {
                    r = generator.Next();
                } while (r >= kLimit);
                cell = wallFor[r % kSpan];
            }
            column[y] = cell;
        }
    }
}

void MapGenerator::SmoothMap() {
    LoadPadded();
    SmoothPadded();
    StorePadded();
}

void MapGenerator::LoadPadded() {
    const int w = map.width(), h = map.height(), stride = h + 2;
    padded_.assign(size_t(w + 2) * size_t(stride), 1); // outside the grid is wall
    for (int x = 0; x < w; ++x) {
        uint8_t* column = padded_.data() + size_t(x + 1) * size_t(stride) + 1;
        for (int y = 0; y < h; ++y)
            column[y] = uint8_t(map(x, y));
    }
}

void MapGenerator::SmoothPadded() {
    // In place: each count already sees the cells changed earlier in this pass, x outer and y
    // inner, exactly as GetSurroundingWallCount over the grid would. Before a column's walk
    // only the cell below is still to change of each cell's eight neighbours (the column to the
    // left is done, the one to the right and the cell above not yet visited), so the other
    // seven are counted for the whole column first, with no dependence between cells, and the
    // walk up the column only picks each outcome by the cell below as it now is.
    const int w = map.width(), h = map.height();
    const ptrdiff_t stride = h + 2;
    partial_.resize(size_t(h));
    uint8_t* const outcome = partial_.data();
    uint8_t* const cells = padded_.data();
    for (int x = 0; x < w; ++x) {
        uint8_t* c = cells + (x + 1) * stride + 1;
        Outcomes(c, stride, h, outcome);
        unsigned below = c[-1];
        for (int y = 0; y < h; ++y) {
            below = (unsigned(outcome[y]) >> below) & 1u;
            c[y] = uint8_t(below);
        }
    }
}

void MapGenerator::StorePadded() {
    const int w = map.width(), h = map.height(), stride = h + 2;
    for (int x = 0; x < w; ++x) {
        const uint8_t* column = padded_.data() + size_t(x + 1) * size_t(stride) + 1;
        for (int y = 0; y < h; ++y)
            map(x, y) = column[y];
    }
}

int MapGenerator::GetSurroundingWallCount(int gridX, int gridY) const {
    int count = 0;
    for (int x = gridX - 1; x <= gridX + 1; ++x) {
        for (int y = gridY - 1; y <= gridY + 1; ++y) {
            if (x == gridX && y == gridY) continue;
            count += map.Contains(x, y) ? map(x, y) : 1; // outside the grid is wall
        }
    }
    return count;
}

CaveGrid MapGenerator::BorderedMap() const {
    // At least one cell: with the fill's frame that makes the outermost squares solid, which
    // the outline tracer needs to close every outline (no open pocket at the grid's rim).
    int b = borderSize > 1 ? borderSize : 1;
    CaveGrid bordered(map.width() + 2 * b, map.height() + 2 * b, 1);
    for (int x = 0; x < map.width(); ++x)
        for (int y = 0; y < map.height(); ++y)
            bordered(x + b, y + b) = map(x, y);
    return bordered;
}

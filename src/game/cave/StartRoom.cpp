/*
 * Works out by arithmetic, from the grid size and the filler widths, how many open cells a tuning
 * leaves on each side of the start cells. MeasureStartRoom fills in the counts and Shortfall puts
 * the lacking ones into words.
 */
#include "game/cave/StartRoom.hpp"

#include "game/cave/MapGenerator.hpp"

std::string StartRoom::Shortfall() const {
    if (offGrid) return "no cell round the start";
    std::string out;
    auto add = [&](int room, const char* what) {
        if (room >= 1) return;
        out += (out.empty() ? "no open " : ", no open ") + std::string(what);
    };
    add(left, "column left of the start");
    add(right, "column right of it");
    add(below, "row below it");
    add(above, "row above it");
    return out;
}

StartRoom MeasureStartRoom(const MapGenerator& tuning, float orthographicSize, Vec2i screen,
                           Vec2 at) {
    StartRoom room;
    room.screen = screen;
    room.grid = MapGenerator::GridSize(orthographicSize, screen);
    // The casts keep the fraction: 1080 by 2400 gives 0.45, where integer division would give 0.
    const float cell = float(screen.x) / float(screen.y);
    const MapGenerator::CellSpan start =
        MapGenerator::StartCellsOf(room.grid.x, room.grid.y, at, cell);
    room.offGrid = start.empty();
    if (room.offGrid) return room;
    // Open cells lie in columns sideFiller + 1 .. width - sideFiller - 2 and rows sideFiller + 1
    // .. height - topFiller - 2.
    room.left = start.x0 - (tuning.sideFiller + 1);
    // With 40 columns, sideFiller 2 and a start ending at column 20, the last open column is 36,
    // which leaves 16; a start reaching into the frame gives a negative count.
    room.right = (room.grid.x - tuning.sideFiller - 2) - start.x1;
    room.below = start.y0 - (tuning.sideFiller + 1);
    room.above = (room.grid.y - tuning.topFiller - 2) - start.y1;
    return room;
}

const std::vector<Vec2i>& StartRoomScreens() {
    static const std::vector<Vec2i> screens = {{1080, 2400}, {1080, 1920}, {768, 1024}};
    return screens;
}

#pragma once
// StartRoom: whether the caves a tuning makes on a screen leave room round the creature's
// start: inside the fill's wall frame, the start cells and at least one more cell on every side.

#include "engine/Math.hpp"

#include <string>
#include <vector>

class MapGenerator;

struct StartRoom {
    Vec2i screen;             // pixels
    Vec2i grid;               // cells
    int left = 0, right = 0;  // open columns beside the start, inside the frame
    int below = 0, above = 0; // open rows below and above it
    bool offGrid = false;     // the start lies outside the cave's grid
    bool Enough() const { return !offGrid && left >= 1 && right >= 1 && below >= 1 && above >= 1; }
    // What is short, e.g. "no open column left of the start".
    std::string Shortfall() const;
};

// The room round a start (world units from the field's centre) with this generator's frame,
// the view's orthographic size and a screen of this size.
StartRoom MeasureStartRoom(const MapGenerator& tuning, float orthographicSize, Vec2i screen,
                           Vec2 start);

// The phone and tablet screens a tuning must give room on: tall, common and wide.
const std::vector<Vec2i>& StartRoomScreens();

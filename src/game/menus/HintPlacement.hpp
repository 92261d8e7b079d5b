#pragma once
// HintPlacement: where a hint's box may sit over the cave: wholly over open floor, a margin off
// the rock, inside the part of the view the interface leaves free and clear of every creature,
// as near a wanted point as that allows. World units throughout.

#include "engine/Math.hpp"
#include "engine/render/RenderTypes.hpp"

#include <optional>
#include <span>

class CaveGrid;

struct HintRoom {
    const CaveGrid* map = nullptr;      // 1 rock, 0 floor; centred on the origin
    float squareSize = 0;               // world units per cell
    Bounds2 view;                       // where the box may go on screen
    std::span<const Bounds2> keepClear; // creatures and what else it must not cover
    float rockMargin = 0;               // kept between the box and any rock cell
};

// Whether the box lies over floor, in the view and clear of everything it must not cover.
bool HintFits(const HintRoom& room, const Bounds2& box);

// The place for a box of this size nearest `wanted` (rows nearer first, then along the row);
// none when the cave has no such room.
std::optional<Bounds2> PlaceHint(const HintRoom& room, Vec2 size, Vec2 wanted);

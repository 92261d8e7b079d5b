#pragma once
// CaveFit: where the rock a creature can touch lies, and the camera view that shows all of it
// inside the screen's free band (below the top bar and the safe area).

#include "engine/Math.hpp"
#include "engine/render/RenderTypes.hpp"

class MapGenerator;

// Fractions of the screen kept free of the cave at each edge.
struct CaveInsets {
    float top = 0;    // of the screen height: the top bar and the safe area
    float bottom = 0; // of the screen height
    float side = 0;   // of the screen width, on each side
};

struct CaveView {
    Vec2 centre;               // world units
    float orthographicSize = 5; // world units, half the visible height
    // The visible world rectangle for a screen of this aspect (width / height).
    Bounds2 Visible(float aspect) const;
};

// The world rectangle holding every wall edge a creature can reach: the inside of the grid's
// forced frame plus the half cell up to the outline (the grid is centred on the origin).
Bounds2 ReachableCaveBounds(const MapGenerator& generator);

// The smallest view that shows `reach` inside the free band of a screen of this aspect, its top
// edge right under the top inset and any spare height split evenly above and below.
CaveView FitCaveView(const Bounds2& reach, float aspect, const CaveInsets& insets);

// The box round the floor of the generator's current cave, out to the outline; empty when it
// has none.
Bounds2 CaveFloorBounds(const MapGenerator& generator);

// The view moved, its size kept, so `cave` sits in the middle of the free band: a cave that fills
// less than its reach is not left high or to one side.
CaveView CentreCaveView(const CaveView& view, const Bounds2& cave, float aspect,
                        const CaveInsets& insets);

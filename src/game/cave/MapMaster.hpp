#pragma once
// MapMaster: builds a new cave on every round reset, knows the world-space play area and
// draws random positions inside its safe rectangle.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"

class CameraMaster;
class MapGenerator;
class Round;
struct RoundStatus;

struct MapMasterContext {
    Round& round; // the status's developer test mode: a new cave on the right mouse button
    MapGenerator& generator;
    CameraMaster* camera; // none: the camera is not fitted to the cave
};

class MapMaster : public Component {
  public:
    float worldWidth = 0;       // world units, the visible field
    float worldHeight = 0;      // world units, the visible field
    FloatRange worldSafeWidth;  // world x (min, max), centred on 0
    FloatRange worldSafeHeight; // world y (min, max), centred on 0
    const RoundStatus* status = nullptr;
    CameraMaster* cameraMaster = nullptr;
    MapGenerator* mapGenerator = nullptr;
    bool generatingMap = false; // true exactly while a cave is being generated

    // After the map generator's setup, whose sizing and safe zones it reads.
    void Setup(const MapMasterContext& context);

    void CreateNewMap();
    // A position inside the safe rectangle, x drawn first from the shared random source.
    Vec2 RandomMapPos() const;

    // The developer key: right mouse button, in developer test mode.
    void Update() override;
};

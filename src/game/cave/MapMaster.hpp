#pragma once
// MapMaster: builds a new cave on every round reset, knows the world-space play area and
// draws random positions inside its safe rectangle.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "game/cave/FloatRange.hpp"

class Event;
class GameMaster;
class MapGenerator;

class MapMaster : public Component {
  public:
    float worldWidth = 0;       // world units, the visible field
    float worldHeight = 0;      // world units, the visible field
    FloatRange worldSafeWidth;  // world x, centred on 0
    FloatRange worldSafeHeight; // world y, centred on 0
    GameMaster* gm = nullptr;
    MapGenerator* mapGenerator = nullptr;
    bool generatingMap = false; // true exactly while a cave is being generated
    // The right mouse button makes a new map (developer test mode).
    // TODO: read gm->pcTestMode once the GameMaster lands.
    bool pcTestMode = false;

    // Reads the generator's sizing (it must be set up first) and subscribes to reset.
    // TODO: add Setup(GameMaster&) taking these from the GameMaster once it lands.
    void Setup(MapGenerator& generator, float orthographicSize, Event& reset);

    void CreateNewMap();
    // A position inside the safe rectangle, x drawn first from the shared random source.
    Vec2 RandomMapPos() const;

    void Update() override;
};

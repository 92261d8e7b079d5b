#pragma once
// MapGenerator: sizes the cave grid from the camera and screen, fills it from a seed with a
// wall frame and an open safe zone, smooths it, pads it with a border and hands it to the mesher.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "game/cave/CaveGrid.hpp"

#include <cstdint>
#include <string>
#include <vector>

class MeshGenerator;
class Schema;

class MapGenerator : public Component {
  public:
    // Copies of the grid at each stage of one generation, for tools and tests.
    struct GenerationTrace {
        CaveGrid fill;     // right after the fill
        CaveGrid smoothed; // after the smoothing passes
        CaveGrid bordered; // as handed to the mesher
    };

    float squareSize = 0; // world units per cell (screen width / height)
    int width = 0;        // cells
    int height = 0;       // cells
    int sideFiller = 0;   // cells of forced wall beyond the first at the left, right and bottom
    int topFiller = 1;    // cells of forced wall beyond the first at the top
    int borderSize = 2;   // cells of solid wall padded round the grid before meshing (1 at least)
    FloatRange widthSafeZone{0.25f, 0.75f}; // fractions of the play-field width
    FloatRange heightSafeZone{0.2f, 0.8f};  // fractions of the play-field height
    float openZoneScale = 0.7f; // the forced floor: the safe zone shrunk about its centre by this
    FloatRange widthZone;       // forced-floor columns, exclusive bounds
    FloatRange heightZone;      // forced-floor rows, exclusive bounds
    int smoothness = 4;         // smoothing passes per generation
    std::string seed = "bitcave";
    bool useRandomSeed = true;    // a fresh seed from the game clock for every generation
    std::string seedSalt;         // joins every fresh seed (a run's --seed), never the scene's
    float randomFillPercent = 46; // percent chance that an undecided cell starts as wall
    CaveGrid map;                 // the working grid, width x height
    MeshGenerator* meshGen = nullptr;
    GenerationTrace* trace = nullptr; // when set, every generation copies its stages here

    void Describe(Schema& s);

    // Finds the mesher on this node and sizes the grid from the main camera and the screen.
    void Setup();
    // The sizing alone: orthographic size in world units, screen in pixels.
    void Setup(float orthographicSize, Vec2i screenPixels);
    // Sets the grid's size and the forced-floor zones that follow from it.
    void SetGridSize(int gridWidth, int gridHeight);

    // Fill, smooth, pad and mesh; the new cave and its colliders are in place on return.
    void GenerateMap();

    void RandomFillMap();
    void SmoothMap();
    int GetSurroundingWallCount(int gridX, int gridY) const;
    bool InWidthZone(int num) const;
    bool InHeightZone(int num) const;
    // map inside a frame of borderSize (at least one) wall cells.
    CaveGrid BorderedMap() const;

    void Awake() override { attached_ = true; }

  private:
    // The smoothing works on a copy of map in bytes with a frame of wall round it, so a
    // neighbour count needs no bounds tests; column-major like the grid.
    void LoadPadded();
    void SmoothPadded();
    void StorePadded();

    bool attached_ = false; // part of a live scene, so the game clock can be read
    std::vector<uint8_t> padded_;
    std::vector<uint8_t> partial_; // a column's outcomes by the cell below, see SmoothPadded
    CaveGrid bordered_;            // handed to the mesher; its storage is kept between caves
    std::vector<uint8_t> rowKinds_; // scratch of RandomFillMap: frame and forced-floor rows
};

#pragma once
// MapGenerator: sizes the cave grid from the camera and screen, fills it from a seed with a
// wall frame and an open safe zone, smooths it, pads it with a border and hands it to the mesher.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/scenedata/Tunable.hpp"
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
    // clang-format off
#define BITCAVE_MAP_GENERATOR_TUNABLES(X) \
    X(int, sideFiller, 0, .Between(0, 50), "extra cells of forced wall at the left, right and bottom") \
    X(int, topFiller, 1, .Between(0, 50), "extra cells of forced wall at the top") \
    X(int, borderSize, 2, .Between(0, 50), "cells of solid rock padded round the grid before meshing (0 still pads one)") \
    X(FloatRange, widthSafeZone, (FloatRange{0.25f, 0.75f}), .Within(0, 1), "the forced-open rectangle, fractions of the field width") \
    X(FloatRange, heightSafeZone, (FloatRange{0.2f, 0.8f}), .Within(0, 1), "... and of its height") \
    X(float, openZoneScale, 0.7f, .Between(0, 1), "the forced floor: the safe zone shrunk about its centre by this, leaving bays and narrows round it") \
    X(int, smoothness, 4, .Between(0, 20), "smoothing passes per cave") \
    X(std::string, seed, "bitcave", , "the cave's seed when useRandomSeed is false") \
    X(bool, useRandomSeed, true, , "a new cave every round, seeded from the game clock") \
    X(float, randomFillPercent, 46, .Between(0, 100), "percent chance an undecided cell starts as rock")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_MAP_GENERATOR_TUNABLES)
    FloatRange widthZone;       // forced-floor columns, exclusive bounds
    FloatRange heightZone;      // forced-floor rows, exclusive bounds
    std::string seedSalt;       // joins every fresh seed (a run's --seed), never the scene's
    CaveGrid map;                 // the working grid, width x height
    MeshGenerator* meshGen = nullptr;
    GenerationTrace* trace = nullptr; // when set, every generation copies its stages here
    // Where the creature starts, world units (the player's spawn position); none: the centre.
    const Vec2* start = nullptr;

    void Describe(Schema& s);

    // Finds the mesher on this node and sizes the grid from the main camera and the screen.
    void Setup();
    // The sizing alone: orthographic size in world units, screen in pixels.
    void Setup(float orthographicSize, Vec2i screenPixels);
    // The grid's columns and rows for that view on that screen (a bad screen counts as
    // 1080x1920).
    static Vec2i GridSize(float orthographicSize, Vec2i screenPixels);
    // Sets the grid's size and the forced-floor zones that follow from it.
    void SetGridSize(int gridWidth, int gridHeight);

    // Fill, smooth, open the start, pad and mesh; the new cave and its colliders are in place
    // on return.
    void GenerateMap();

    void RandomFillMap();
    // One smoothing pass: a cell with more than four walls of its eight neighbours (outside
    // the grid counts as wall) becomes wall, fewer floor, four stays; in place, x outer.
    void SmoothMap();
    bool InWidthZone(int num) const;
    bool InHeightZone(int num) const;
    // A cell of the fill's forced wall frame.
    bool InFrame(int x, int y) const;

    // The creature's start: the cells whose centres lie within one cell of it on each axis
    // (two or three each way), inclusive; empty off the grid.
    struct CellSpan {
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        bool empty() const { return x1 < x0 || y1 < y0; }
    };
    CellSpan StartCells() const;
    // start: world units from the grid's centre, cell: world units per cell.
    static CellSpan StartCellsOf(int gridWidth, int gridHeight, Vec2 start, float cell);
    // Smoothing may close a small forced floor; the start is opened again after it, so every
    // cave has floor round the creature. Where the frame covers the start (a screen the scene
    // check did not foresee) it is cut open too, and the log says so.
    void OpenStart();

    void Awake() override { attached_ = true; }

  private:
    // The smoothing works on a copy of map in bytes with a frame of wall round it, so a
    // neighbour count needs no bounds tests; column-major like the grid.
    void LoadPadded();
    void SmoothPadded();
    void StorePadded();
    // bordered_ = map inside a frame of borderSize (at least one) wall cells.
    void BorderMap();

    bool attached_ = false; // part of a live scene, so the game clock can be read
    std::vector<uint8_t> padded_;
    std::vector<uint8_t> partial_; // a column's outcomes by the cell below, see SmoothPadded
    CaveGrid bordered_;            // handed to the mesher; its storage is kept between caves
    std::vector<uint8_t> rowKinds_; // scratch of RandomFillMap: frame and forced-floor rows
};

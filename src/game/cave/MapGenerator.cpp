#include "game/cave/MapGenerator.hpp"

void MapGenerator::Setup() {}

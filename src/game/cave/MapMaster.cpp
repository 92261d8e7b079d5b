#include "game/cave/MapMaster.hpp"

#include "game/flow/GameMaster.hpp"

void MapMaster::Setup(GameMaster& gm) { gm.Reset += [this] { CreateNewMap(); }; }

void MapMaster::CreateNewMap() {
    generatingMap = true;
    generatingMap = false;
}

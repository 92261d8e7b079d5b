#include "game/menus/MainMenu.hpp"

#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/flow/GameMaster.hpp"

// Placeholder until the store lands: the shown entry is the stored one.
void MainMenu::Setup(GameMaster& g) {
    gm = &g;
    if (gm->dataMaster) currentCharacter = gm->dataMaster->data.currentCharacter;
}

void MainMenu::SetPlayerSkin() {
    if (gm && gm->player) gm->player->ChangeCreature(currentCharacter);
}

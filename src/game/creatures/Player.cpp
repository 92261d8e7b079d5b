#include "game/creatures/Player.hpp"

#include "engine/Node.hpp"
#include "game/creatures/Creature.hpp"
#include "game/flow/GameMaster.hpp"

void Player::Setup(GameMaster& gm) { creature = node().GetComponent<Creature>(); }

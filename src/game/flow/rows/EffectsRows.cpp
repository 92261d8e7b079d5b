/*
 * Describes the effects and digitize controllers. The effects setup borrows three events and the
 * node of the player's creature, so the player should be built before it runs.
 */
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/flow/ControllerRows.hpp"

ControllerRow EffectsMasterRow() {
    ControllerRow row = Row("EffectsMaster", "EffectsMaster", &GameControllers::effectsMaster);
    row.setup = [](GameControllers& c) {
        // With no player, or a player without a creature, body is null and all four creature
        // arguments below go in as null instead of being read through it.
        Creature* body = c.player ? c.player->creature : nullptr;
        c.effectsMaster->Setup({RoundOf(c), c.colorMaster, body ? &body->ateEnergy : nullptr,
                                body ? &body->crashEvent : nullptr,
                                body ? &body->eatenEvent : nullptr,
                                body ? &body->node() : nullptr});
    };
    return row;
}

// The digitize timing.
ControllerRow DigitalMasterRow() {
    return Row("DigitalMaster", "DigitalMaster", &GameControllers::digitalMaster);
}

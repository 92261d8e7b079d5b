/*
 * Reads the tunables listed in the header through the schema.
 */
#include "game/effects/DigitalMaster.hpp"

#include "engine/scenedata/Schema.hpp"

void DigitalMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_DIGITAL_MASTER_TUNABLES, s);
}

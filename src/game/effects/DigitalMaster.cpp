#include "game/effects/DigitalMaster.hpp"

#include "engine/scenedata/Schema.hpp"

#include <vector>

void DigitalMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_DIGITAL_MASTER_TUNABLES, s);
    std::vector<float> start{digitizeStartValue.x, digitizeStartValue.y, digitizeStartValue.z};
    s.Field("digitizeStartValue", start)
        .Check([](const std::vector<float>& v) { return v.size() == 3; },
               "must hold three numbers (x, y, z)")
        .About("the squashed scale an object appears from, x, y and z");
    if (start.size() == 3) digitizeStartValue = {start[0], start[1], start[2]};
}

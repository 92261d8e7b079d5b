/*
 * Binds the shared transition values to scene fields with their limits, passing the start scale
 * through a list.
 */
#include "game/effects/DigitalMaster.hpp"

#include "engine/scenedata/Schema.hpp"

#include <vector>

void DigitalMaster::Describe(Schema& s) {
    s.Field("digitizeStretchTime", digitizeStretchTime).Positive().Max(60.0f);
    s.Field("digitizeSquashTime", digitizeSquashTime).Positive().Max(60.0f);
    s.Field("digitizeStretchValue", digitizeStretchValue).Between(0.0f, 100.0f);
    s.Field("telegraphFlickerTime", telegraphFlickerTime).Positive().Max(60.0f);
    std::vector<float> start{digitizeStartValue.x, digitizeStartValue.y, digitizeStartValue.z};
    s.Field("digitizeStartValue", start)
        .Check([](const std::vector<float>& v) { return v.size() == 3; },
               "must hold three numbers (x, y, z)");
    // Only a list of exactly three is copied back, which keeps the indexing in range; any other
    // length leaves the scale unchanged.
    if (start.size() == 3) digitizeStartValue = {start[0], start[1], start[2]};
}

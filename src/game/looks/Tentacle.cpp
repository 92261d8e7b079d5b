/*
 * Bobs a part up and down without end, each leg easing to a random height in a random time. The
 * horizontal place is drawn once per enabling, around the x that Awake saved.
 */
#include "game/looks/Tentacle.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void TentacleSettings::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_TENTACLE_TUNABLES, s);
}

void Tentacle::Awake() {
    myTransform = &node();
    baseHorizontalPos = node().position.x;
}

void Tentacle::OnEnable() {
    node().StartRoutine(TentacleMove());
}

Routine Tentacle::TentacleMove() {
    float x =
        baseHorizontalPos + Random::Presentation::Range(-horizontalMoveRange, horizontalMoveRange);
    myTransform->position = {x, 0, 0};
    float height = 0; // where the last leg was headed
    for (;;) {
        float duration =
            Random::Presentation::Range(verticalMoveTimeRange.x, verticalMoveTimeRange.y);
        float next = Random::Presentation::Range(verticalMoveRange.x, verticalMoveRange.y);
        if (!(duration > 0)) {
            co_await NextFrame{}; // a bad setting must not hang the frame
        }
        for (float t = 0; t < duration; t += FrameTime(*myTransform)) {
            float f = Clamp01(t / duration);
            // The curve is flat at both ends: going from 0.1 to 0.3, a quarter of the time covers
            // 0.15625 of the way and half the time reaches 0.2.
            myTransform->position = {x, height + (next - height) * (3 * f * f - 2 * f * f * f), 0};
            co_await NextFrame{};
        }
        // The next leg starts from the exact target, though the loop ends before placing it.
        height = next;
    }
}

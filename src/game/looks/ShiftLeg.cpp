/*
 * Gives look parts their straight timed moves, and the frame time that other look routines step
 * by.
 */
#include "game/looks/ShiftLeg.hpp"

#include "engine/Engine.hpp"
#include "engine/Node.hpp"

float FrameTime(const Node& part) {
    return part.scene().engine().time().deltaTime;
}

Routine ShiftLeg(Node* part, Vec2 target, float duration) {
    // The negated test also catches a NaN duration.
    if (!(duration > 0)) {
        co_await NextFrame{};
        co_return;
    }
    const Vec2 start = part->position.xy();
    for (float t = 0; t < duration; t += FrameTime(*part)) {
        part->position = Vec3(Lerp(start, target, t / duration), 0);
        co_await NextFrame{};
    }
}

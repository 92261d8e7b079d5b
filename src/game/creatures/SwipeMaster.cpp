/*
 * Turns mouse and touch events into one shared pair of positions and times, measured when a press
 * ends; outside swipe mode nothing is recorded.
 */
#include "game/creatures/SwipeMaster.hpp"

#include "engine/Input.hpp"
#include "engine/scenedata/Schema.hpp"

#include <cmath>

void SwipeMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_SWIPE_MASTER_TUNABLES, s);
}

void SwipeMaster::Update() {
    if (controlMode != ControlMode::Swipe) return;
    const Input& in = input();
    if (in.GetMouseButtonDown(0)) Began(in.mousePosition());
    if (in.GetMouseButtonUp(0)) Ended(in.mousePosition());
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began)
            Began(t.position);
        else if (t.phase == TouchPhase::Ended)
            Ended(t.position);
    }
}

void SwipeMaster::Began(Vec2 position) {
    fingerDown = fingerUp = position;
    fingerDownTime = now();
}

void SwipeMaster::Ended(Vec2 position) {
    // fingerUp still holds the start, so the two now span the travel.
    fingerDown = position;
    fingerUpTime = now();
    Measure();
}

// Only sideways travel counts: by default, moving from x 300 to 430 in 0.3 seconds is a swipe, in
// 0.5 seconds not.
void SwipeMaster::Measure() {
    std::chrono::duration<double> held = fingerUpTime - fingerDownTime;
    lastTouchCounted = held.count() <= timeThreshold;
    lastTouchSwiped = lastTouchCounted && std::fabs(fingerDown.x - fingerUp.x) > swipeThreshold;
}

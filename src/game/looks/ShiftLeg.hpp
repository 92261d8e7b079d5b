#pragma once
// One leg of a shifting look part: from wherever the part is toward a target, in game time.

#include "engine/Math.hpp"
#include "engine/Routine.hpp"

class Node;

// Each frame while t < duration the part is placed at the straight line from its start to
// target at t / duration (z = 0), then waits a frame while t grows by the frame's game time.
// The target itself is never placed: the next leg starts from the last placed point. A
// duration that is not positive waits one frame instead, so a bad setting cannot hang a frame.
Routine ShiftLeg(Node* part, Vec2 target, float duration);

// Game seconds of the frame the part's scene is in.
float FrameTime(const Node& part);

#pragma once
// SteeringBot: plays the player's creature for tests and tuning. Each frame it tries a handful
// of short plans (hold left or right for a while, then straight; or straight on), swims each
// one ahead with the player's own steering rule, and holds the control of the best: clear of
// rock (probes of the cave's rock triangles), towards the nearest pickup, away from the enemies
// swum ahead with their chase rule. Like a player, it keeps to a turn it has begun and, with a
// reaction time, plans from where the controls it has already pressed will take the creature.

#include "engine/Math.hpp"

#include <deque>
#include <vector>

struct GameControllers;

class SteeringBot {
  public:
    float horizon = 1.2f;      // seconds each plan is swum ahead
    float simStep = 0.05f;     // seconds per step of a plan
    float rockPenalty = 10000; // for a plan that meets rock, more the sooner
    float rockMargin = 0.06f;  // units kept from rock
    float wallBuffer = 0.45f;  // units: closer than this to rock costs wallWeight per second
    float wallWeight = 6;
    float enemyWeight = 30;    // per unit of intrusion into an enemy's reach (negative: seeks them)
    float enemyMargin = 0.45f; // units kept between bodies
    float pickupReward = 4;    // for a pickup on the way
    float pickupPull = 0.6f;   // per unit nearer the nearest pickup at the plan's end
    float clearanceReward = 3; // for open water ahead at the plan's end
    float commitment = 2;      // for going on with the turn chosen last
    bool turns = true;         // false: one turn to start the round, then straight on
    float reaction = 0;        // seconds (real time) between seeing the cave and pressing
    bool anticipates = true;   // plans from where what is already pressed will take the creature

    // The control to hold this frame: +1 left, -1 right, 0 none. With a reaction time, the
    // choice made that long ago (nothing is held before the first choice is due).
    int Decide(GameControllers& controllers);

  private:
    // coming: the controls already chosen that will be held over the next steps of simStep.
    int Choose(GameControllers& controllers, const std::vector<int>& coming);
    struct Choice {
        double at; // real seconds
        int direction;
    };
    std::deque<Choice> pending_;
    int held_ = 0;
    int lastChoice_ = 0;
};

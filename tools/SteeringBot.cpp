/*
 * Steers the player by trying out short futures and taking the first move of the best one. Choose
 * gathers hunters and pickups, simulates eleven steering plans against them and the cave, and
 * returns 1, -1 or 0 for the plan with the highest score. Decide passes that choice on at once,
 * or, when reaction is above zero, through a queue that delays it. The queue and the held
 * direction live between calls and move on only when Decide is called, so it has to be called
 * regularly.
 */
#include "tools/SteeringBot.hpp"

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureKinds.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Enemy.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr float kRayStep = 0.1f; // units between probes of the open water ahead

// A creature as the forecast sees it: a circle moving in a straight line. Pickups keep zero
// velocity and are treated as standing still.
struct Mover {
    Vec2 pos, velocity;
    float radius = 0;
};

// The larger scale axis counts, so a radius of 0.3 at scale 1 by 1.5 gives 0.45. Without a circle
// collider the base radius is 0.2.
float Radius(const Creature& c) {
    auto* collider = c.node().GetComponent<CircleCollider2D>();
    float r = collider ? collider->radius : 0.2f;
    return r * std::max(c.node().scale.x, c.node().scale.y);
}
} // namespace

int SteeringBot::Decide(GameControllers& controllers) {
    int now = Choose(controllers);
    if (reaction <= 0) return now;
    double t = controllers.gameMaster->time().realTime;
    pending_.push_back({t, now});
    // A small tolerance so a delay of whole frames is not a frame late from rounding.
    while (!pending_.empty() && pending_.front().at <= t - double(reaction) + 1e-6) {
        // If several choices have come due since the last call, the newest of them wins. Until the
        // first is due, held_ keeps its earlier value.
        held_ = pending_.front().direction;
        pending_.pop_front();
    }
    return held_;
}

int SteeringBot::Choose(GameControllers& controllers) {
    Player& player = *controllers.player;
    Creature& creature = *player.creature;
    if (player.playerState == Player::PlayerState::Idle)
        return controllers.gameMaster->status.gameState == GameState::Playing
                   ? 1
                   : 0; // the round starts at the first turn
    if (!turns || !creature.isActive()) return 0;
    // The rock's own triangles answer without syncing the physics world, which the hundreds of
    // probes a frame would otherwise do each time.
    const MeshGenerator* cave = controllers.meshGenerator;
    if (!cave) return 0;
    auto rock = [cave](Vec2 at, float r) { return cave->CircleTouchesCave(at, r); };
    const CreatureMaster& cm = *controllers.creatureMaster;
    const float radius = Radius(creature);

    std::vector<Mover> enemies, pickups;
    for (Creature* c : cm.aliveCreatures) {
        if (!c->isActive()) continue;
        Mover m{c->node().WorldPosition(), {}, Radius(*c)};
        if (KindOf(c->creatureType).Hunter()) {
            if (auto* e = c->node().GetComponent<Enemy>()) {
                float speed = c->creatureStatus == Creature::CreatureStatus::Alive
                                  ? e->moveSpeed + c->energyMoveSpeedOutput
                                  : 0;
                // Hunters move along their local down, while the player below moves along local
                // up. A hunter that is not alive gets speed 0 but is still avoided where it is.
                m.velocity = Rotate({0, -1}, c->node().rotation) * speed;
            }
            enemies.push_back(m);
        } else if (c->creatureStatus == Creature::CreatureStatus::Alive ||
                   c->creatureStatus == Creature::CreatureStatus::Spawning) {
            pickups.push_back(m);
        }
    }

    const float speed = player.GetMoveSpeed(), turnSpeed = player.GetTurnSpeed();
    struct Plan {
        int direction;
        float hold; // seconds
    };
    // Going straight is the first plan; two directions with five hold times add ten more.
    std::vector<Plan> plans{{0, 0}};
    for (int d : {1, -1})
        for (float hold : {0.1f, 0.25f, 0.45f, 0.7f, 1.0f})
            plans.push_back({d, hold});

    float bestScore = -std::numeric_limits<float>::max();
    int best = 0;
    for (const Plan& plan : plans) {
        Vec2 pos = player.node().WorldPosition();
        float rotation = player.node().rotation, angle = player.currentAngle;
        float score = 0;
        std::vector<bool> taken(pickups.size(), false);
        bool crashed = false;
        for (float t = simStep; t <= horizon + 1e-4f; t += simStep) {
            // After the hold the target returns to 0, and angle follows it gradually, so the
            // simulated turn builds up and fades out instead of switching.
            float target = t <= plan.hold ? float(plan.direction) : 0.0f;
            angle = MoveTowards(angle, target, cm.playerChangeSpeed * simStep);
            rotation += angle * simStep * turnSpeed;
            Vec2 step = Rotate({0, 1}, rotation) * (speed * simStep);
            // Steps are shorter than the body, so circles along the way cover the path.
            if (rock(pos + step, radius + rockMargin)) {
                // The factor falls from nearly 1.5 for an immediate crash to 0.5 at the horizon,
                // so when each plan hits rock, a later crash costs less.
                score -= rockPenalty * (1.5f - t / horizon);
                crashed = true;
                break;
            }
            pos += step;
            // Scaling by simStep charges for time spent near the wall, so the total does not grow
            // just because steps are finer.
            if (rock(pos, radius + wallBuffer))
                score -= wallWeight * simStep;
            for (const Mover& e : enemies) {
                // The cost grows with how deep the circles overlap, margin included, and fades
                // from about 1.2 to 0.7 at the horizon, as the hunter's forecast position counts
                // for less further ahead.
                float reach = e.radius + radius + enemyMargin;
                float dist = Distance(pos, e.pos + e.velocity * t);
                if (dist < reach)
                    score -= enemyWeight * (reach - dist) * (1.2f - 0.5f * t / horizon);
            }
            for (size_t i = 0; i < pickups.size(); ++i) {
                if (taken[i] || Distance(pos, pickups[i].pos) > radius + pickups[i].radius)
                    continue;
                // Each pickup pays once per plan, even if the path stays inside it for several
                // steps.
                taken[i] = true;
                score += pickupReward * (1.2f - 0.5f * t / horizon);
            }
        }
        if (!crashed) {
            Vec2 ahead = Rotate({0, 1}, rotation);
            float look = 2.0f;
            float open = look;
            for (float d = kRayStep; d <= look + 1e-4f; d += kRayStep)
                if (rock(pos + ahead * d, 0)) {
                    // The last clear probe counts: a first hit at 0.8 gives 0.7 open of 2.0, which
                    // adds 0.35 of clearanceReward.
                    open = d - kRayStep;
                    break;
                }
            score += clearanceReward * open / look;
            float nearest = std::numeric_limits<float>::max();
            for (size_t i = 0; i < pickups.size(); ++i)
                if (!taken[i]) nearest = std::min(nearest, Distance(pos, pickups[i].pos));
            // When the plan took all pickups, nearest is still the float maximum; the limit of 100
            // keeps that from becoming a huge penalty.
            if (!pickups.empty() && nearest < 100) score -= pickupPull * nearest;
        }
        // Only a strictly better score replaces the best, so ties go to the earlier plan, with
        // straight ahead first.
        if (score > bestScore) {
            bestScore = score;
            best = plan.direction;
        }
    }
    return best;
}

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
#include "game/round/Round.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr float kRayStep = 0.1f; // units between probes of the open water ahead

struct Mover {
    Vec2 pos;
    float radius = 0;
};

// An enemy swum ahead with its own chase rule: turn toward the target at its turn rate, on
// along its front (local -Y).
struct Chaser {
    Vec2 pos;
    float rotation = 0, speed = 0, turnSpeed = 0, radius = 0;
    void Chase(Vec2 target, float dt) {
        Vec2 to = target - pos;
        float deg = std::atan2(to.y, to.x) * 57.29578f - 270.0f;
        rotation = MoveTowardsAngle(rotation, deg, turnSpeed * dt);
        pos -= Rotate({0, 1}, rotation) * (speed * dt);
    }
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
    if (reaction <= 0) return Choose(controllers, {});
    double t = controllers.gameMaster->time().realTime;
    // What was chosen but is still on its way to the fingers, step by step over the reaction
    // time: a player knows what they have already pressed.
    std::vector<int> coming;
    if (anticipates)
        for (float ahead = simStep; ahead <= reaction + 1e-4f; ahead += simStep) {
            int held = held_;
            for (const Choice& c : pending_)
                if (c.at + double(reaction) <= t + double(ahead)) held = c.direction;
            coming.push_back(held);
        }
    int now = Choose(controllers, coming);
    pending_.push_back({t, now});
    // A small tolerance so a delay of whole frames is not a frame late from rounding.
    while (!pending_.empty() && pending_.front().at <= t - double(reaction) + 1e-6) {
        held_ = pending_.front().direction;
        pending_.pop_front();
    }
    return held_;
}

int SteeringBot::Choose(GameControllers& controllers, const std::vector<int>& coming) {
    Player& player = *controllers.player;
    Creature& creature = *player.creature;
    if (player.playerState == Player::PlayerState::Idle)
        return Round::Of(*controllers.scene).status().gameState == GameState::Playing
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

    std::vector<Chaser> enemies;
    std::vector<Mover> pickups;
    for (Creature* c : cm.aliveCreatures()) {
        if (!c->isActive()) continue;
        if (KindOf(c->creatureType).Hunter()) {
            Chaser chaser{c->node().WorldPosition(), c->node().rotation, 0, 0, Radius(*c)};
            // One still appearing is taken as chasing already: it will be soon.
            const auto status = c->creatureStatus;
            auto* e = c->node().GetComponent<Enemy>();
            if (e && (status == Creature::CreatureStatus::Alive ||
                      status == Creature::CreatureStatus::Spawning)) {
                chaser.speed = e->moveSpeed + c->energyMoveSpeedOutput;
                chaser.turnSpeed = e->turnSpeed;
            }
            enemies.push_back(chaser);
        } else if (c->creatureStatus == Creature::CreatureStatus::Alive ||
                   c->creatureStatus == Creature::CreatureStatus::Spawning) {
            pickups.push_back({c->node().WorldPosition(), Radius(*c)});
        }
    }

    const float speed = player.GetMoveSpeed(), turnSpeed = player.GetTurnSpeed();
    struct Plan {
        int direction;
        float hold; // seconds
    };
    std::vector<Plan> plans{{0, 0}};
    for (int d : {1, -1})
        for (float hold : {0.1f, 0.25f, 0.45f, 0.7f, 1.0f})
            plans.push_back({d, hold});

    // Where the creature will be once what is coming has been held; the plans start there.
    Vec2 start = player.node().WorldPosition();
    float startRotation = player.node().rotation, startAngle = player.currentAngle;
    auto swim = [&](Vec2& pos, float& rotation, float& angle, float target) {
        angle = MoveTowards(angle, target, cm.playerChangeSpeed * simStep);
        rotation += angle * simStep * turnSpeed;
        return Rotate({0, 1}, rotation) * (speed * simStep);
    };
    for (int direction : coming) {
        start += swim(start, startRotation, startAngle, float(direction));
        for (Chaser& e : enemies)
            e.Chase(start, simStep);
    }

    float bestScore = -std::numeric_limits<float>::max();
    int best = 0;
    for (const Plan& plan : plans) {
        Vec2 pos = start;
        float rotation = startRotation, angle = startAngle;
        float score = 0;
        std::vector<bool> taken(pickups.size(), false);
        std::vector<Chaser> chasers = enemies;
        bool crashed = false;
        for (float t = simStep; t <= horizon + 1e-4f; t += simStep) {
            float target = t <= plan.hold ? float(plan.direction) : 0.0f;
            Vec2 step = swim(pos, rotation, angle, target);
            // Steps are shorter than the body, so circles along the way cover the path.
            if (rock(pos + step, radius + rockMargin)) {
                score -= rockPenalty * (1.5f - t / horizon);
                crashed = true;
                break;
            }
            pos += step;
            if (rock(pos, radius + wallBuffer))
                score -= wallWeight * simStep;
            for (Chaser& e : chasers) {
                e.Chase(pos, simStep);
                float reach = e.radius + radius + enemyMargin;
                float dist = Distance(pos, e.pos);
                if (dist < reach)
                    score -= enemyWeight * (reach - dist) * (1.2f - 0.5f * t / horizon);
            }
            for (size_t i = 0; i < pickups.size(); ++i) {
                if (taken[i] || Distance(pos, pickups[i].pos) > radius + pickups[i].radius)
                    continue;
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
                    open = d - kRayStep;
                    break;
                }
            score += clearanceReward * open / look;
            float nearest = std::numeric_limits<float>::max();
            for (size_t i = 0; i < pickups.size(); ++i)
                if (!taken[i]) nearest = std::min(nearest, Distance(pos, pickups[i].pos));
            if (!pickups.empty() && nearest < 100) score -= pickupPull * nearest;
        }
        // Sticking to a turn once begun: two near-equal ways out, chosen by turns, cancel out.
        if (plan.direction == lastChoice_ && plan.direction != 0) score += commitment;
        if (score > bestScore) {
            bestScore = score;
            best = plan.direction;
        }
    }
    lastChoice_ = best;
    return best;
}

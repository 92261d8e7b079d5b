/*
 * Steers a pooled creature toward the player. Awake takes the shared references from the pool
 * above the node and listens to the creature's events. Each activation draws new speeds and snaps
 * the rotation to the target; Update then turns by a limited angle and swims forward. The event
 * handlers play sounds and add growth.
 */
#include "game/creatures/Enemy.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/ShowLook.hpp"
#include "game/round/Chance.hpp"
#include "game/round/RoundStatus.hpp"

#include <cmath>

void Enemy::Awake() {
    const CreatureGroup* group = node().GetComponentInParent<CreatureGroup>();
    myTransform = &node();
    creature = node().GetComponentInChildren<Creature>(true);
    // Returning here leaves creatureMaster null when the pool is missing or not set up, and
    // OnEnable then draws nothing.
    if (!group || !group->creatureMaster || !creature) {
        Log::Error("enemy " + node().name + " needs a set-up pool above it and a creature");
        return;
    }
    status = group->status;
    creatureMaster = group->creatureMaster;
    audioMaster = group->audioMaster;
    targetTransform = group->player ? &group->player->node() : nullptr;
    creature->ateEnemy += [this] { AteEnemy(); };
    creature->ateBit += [this] { AteBit(); };
    creature->ateEnergy += [this] { AteEnergy(); };
    creature->crashEvent += [this] { Crashed(); };
}

void Enemy::OnEnable() {
    if (!creatureMaster) return;
    FaceTarget();
    // With the default tuning and a progression of 0.5, the bonus is 0.3, so the speed falls
    // between 1.1 and 1.4.
    moveSpeed = RandRange(creatureMaster->enemyBaseMoveSpeedRange) +
                creatureMaster->enemyIncreaseMoveSpeed * status->gameProgression;
    turnSpeed = RandRange(creatureMaster->enemyBaseTurnSpeedRange);
    node().rotation = deg;
}

void Enemy::FaceTarget() {
    // Without a target the enemy heads for the world origin.
    Vec2 target = targetTransform ? targetTransform->WorldPosition() : Vec2{};
    Vec2 d = target - node().WorldPosition();
    toTarget = {d.x, d.y, 0};
    // atan2 measures from +X, but the front is -Y. A target to the right gives 0 - 270 = -270, the
    // same as a quarter turn to the left, which brings -Y round to +X.
    deg = std::atan2(toTarget.y, toTarget.x) * 57.29578f - 270.0f;
}

void Enemy::Update() {
    if (!creature || creature->creatureStatus != Creature::CreatureStatus::Alive) return;
    float dt = time().deltaTime;
    FaceTarget();
    Node& n = node();
    // deg jumps by 360 when the target crosses the -X side, so the step has to treat such angles
    // as equal.
    n.rotation = MoveTowardsAngle(n.rotation, deg, turnSpeed * dt);
    Vec2 up = Rotate({0, 1}, n.rotation);
    // The minus sign makes it swim along -Y, its front.
    Vec2 step = up * -((moveSpeed + creature->energyMoveSpeedOutput) * dt);
    n.position.x += step.x;
    n.position.y += step.y;
}

void Enemy::ChangeCreature(int creatureIndex) {
    currentBodyTransform = ShowLook(bodies, creatureIndex);
    creature->SetupBody();
}

void Enemy::AteEnemy() {
    audioMaster->PlaySound(SoundEffect::EatBit, audioMaster->enemySoundMultiplier, 1);
    creature->GainGrowth(creatureMaster->enemyGrowthBoost);
}

void Enemy::AteBit() {
    audioMaster->PlaySound(SoundEffect::EatBit, audioMaster->enemySoundMultiplier, 1);
    creature->GainGrowth(creatureMaster->bitGrowthBoost);
}

void Enemy::AteEnergy() {
    audioMaster->PlaySound(SoundEffect::EatEnergy, audioMaster->enemySoundMultiplier, 1);
}

void Enemy::Crashed() {
    audioMaster->PlaySound(SoundEffect::Crash, audioMaster->enemySoundMultiplier, 1);
}

/*
 * Runs one endless routine per tail bone, each drawing its own random targets and times, so the
 * bones sway out of step.
 */
#include "game/looks/CatEnemy.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void CatEnemySettings::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_CAT_ENEMY_TUNABLES, s);
}

void CatEnemy::OnEnable() {
    for (Node* bone : {bone_0, bone_1, bone_2})
        if (bone) node().StartRoutine(BoneMove(bone));
}

Routine CatEnemy::BoneMove(Node* bone) {
    // Starts at a random x within the range; y is kept here and in every target, so the sway stays
    // sideways.
    bone->position = {Random::Presentation::Range(boneXRange.x, boneXRange.y), bone->position.y, 0};
    for (;;) {
        float duration = Random::Presentation::Range(boneTimeRange.x, boneTimeRange.y);
        Vec2 target{Random::Presentation::Range(boneXRange.x, boneXRange.y), bone->position.y};
        co_await ShiftLeg(bone, target, duration);
    }
}

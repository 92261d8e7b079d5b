#pragma once
// CatEnemy: sways the three bones of a cat's tail from side to side, each on its own.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"

class Node;
class Schema;

struct CatEnemySettings {
    // clang-format off
#define BITCAVE_CAT_ENEMY_TUNABLES(X) \
    X(FloatRange, boneTimeRange, (FloatRange{0.3f, 0.7f}), .Positive().Max(600.0f), "seconds a sway leg takes") \
    X(FloatRange, boneXRange, (FloatRange{-0.03f, 0.03f}), .Within(-10.0f, 10.0f), "local units a bone may sway to")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_CAT_ENEMY_TUNABLES)
    void Describe(Schema& s);
};

class CatEnemy : public Component, public CatEnemySettings {
  public:
    Node* bone_0 = nullptr;
    Node* bone_1 = nullptr;
    Node* bone_2 = nullptr;

    void OnEnable() override;
    Routine BoneMove(Node* bone);
};

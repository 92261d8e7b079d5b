#pragma once
// CatEnemy: sways the three bones of a cat's tail from side to side, each on its own.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"

class Node;
class Schema;

struct CatEnemySettings {
    FloatRange boneTimeRange{0.3f, 0.7f}; // seconds a sway leg takes
    FloatRange boneXRange{-0.03f, 0.03f}; // local units, where a bone may sway to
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

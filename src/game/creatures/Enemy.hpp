#pragma once
// Enemy: a pooled creature that chases the player's creature at a limited turn rate.

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <vector>

class AudioMaster;
class Creature;
class CreatureMaster;
class Node;
struct RoundStatus;

class Enemy : public Component {
  public:
    Node* myTransform = nullptr;
    Node* targetTransform = nullptr; // the player
    Creature* creature = nullptr;
    std::vector<Node*> bodies; // look variants by character index
    Node* currentBodyTransform = nullptr;
    const RoundStatus* status = nullptr;
    CreatureMaster* creatureMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    float moveSpeed = 0; // units per second, drawn at each activation
    float turnSpeed = 0; // degrees per second, drawn at each activation
    float deg = 0;       // degrees: the rotation that points the front (-Y) at the target
    Vec3 toTarget;

    void Awake() override;    // takes its references from its pool and listens to its creature
    void OnEnable() override; // draws this life's speeds and faces the target
    void Update() override;   // the chase
    void FaceTarget();
    void ChangeCreature(int creatureIndex);

    void AteEnemy();
    void AteBit();
    void AteEnergy();
    void Crashed();
};

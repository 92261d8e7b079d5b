/*
 * Carries a creature through its life: Spawn resets it and starts the digitizing, and events from
 * its Digital component then move the status on. Setup must run before Spawn, which reads
 * creatureMaster unchecked. A contact with the map ends in Explode, while one with edible prey
 * starts the prey's own BeingEaten routine, which calls back into the eater's EatCreature when it
 * completes. Explosion, absorption and deconstruction all finish in Deconstructed, which hands the
 * creature back to its group.
 */
#include "game/creatures/Creature.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Trace.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/effects/Digital.hpp"
#include "game/effects/EffectsMaster.hpp"

#include <algorithm>

namespace {
// The renderers of a look: the body's own and those under its shown (active-self) children.
// Read from the flags rather than the hierarchy so a pooled, inactive creature collects the
// same renderers it will show when it spawns.
void CollectShown(Node& node, std::vector<MeshRenderer*>& out) {
    for (auto& c : node.components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) out.push_back(r);
    // A child that is switched off hides its whole subtree, even nodes whose own flag is on.
    for (Node* child : node.children())
        if (child->activeSelf()) CollectShown(*child, out);
}
} // namespace

// Call it once per creature: the handlers are added to the events, so a second call would add them
// again.
void Creature::Setup(const CreatureContext& c, CreatureGroup* group) {
    myTransform = &node();
    parentGroup = group;
    effectsMaster = c.effects;
    creatureMaster = &c.creatures;
    digital = node().GetComponent<Digital>();
    // Only Digitized sets Alive, so without this component CanEat refuses the creature both as
    // eater and as prey.
    if (digital) {
        digital->digitized += [this] { Digitized(); };
        digital->deconstructing += [this] { Deconstructing(); };
        digital->deconstructed += [this] { Deconstructed(); };
    } else {
        Log::Error("creature " + node().name + " has no Digital: it can never come alive");
    }
    if (auto* collider = node().GetComponent<Collider2D>())
        collider->contactBegan += [this](Collider2D& other) { Contact(other); };
    else
        Log::Error("creature " + node().name + " has no collider: it touches nothing");
}

void Creature::SetupBody() {
    bodyTransform = node().FirstChild();
    sprites.clear();
    bodySpriteRenderer = nullptr;
    if (!bodyTransform) {
        Log::Warning("creature " + node().name + " has no body");
        return;
    }
    CollectShown(*bodyTransform, sprites);
    bodySpriteRenderer = bodyTransform->GetComponent<MeshRenderer>();
    if (!bodySpriteRenderer && !sprites.empty()) bodySpriteRenderer = sprites.front();
}

void Creature::Spawn(Vec2 pos) {
    // A new life: an absorption the last one was undergoing ends here.
    absorbing_.Stop();
    node().SetWorldPosition(pos);
    node().position.z = 0;
    // Undoes the absorbed layer that BeingEaten may have left on the sprites.
    SetSortingLayer(creatureMaster->creatureLayer);
    energy = 0;
    growth = 0;
    energyMoveSpeedOutput = 0;
    energyTurnSpeedOutput = 0;
    creatureStatus = CreatureStatus::Spawning;
    ++life_;
    node().SetActive(true);
    spawnEvent.Raise();
    denergizedEvent.Raise(); // every life starts without energy, whatever the last one ate
    if (digital && isActive()) digital->StartDigitizing();
}

void Creature::SetSortingLayer(const std::string& layer) {
    for (MeshRenderer* r : sprites)
        r->SetLayer(layer);
}

// Both must be Alive, so prey already being absorbed cannot be eaten a second time. Between two
// hunters growth decides before energy: growth 3 with energy 0 beats growth 2 with energy 9. When
// both are equal, either may eat the other.
bool Creature::CanEat(const Creature& prey) const {
    if (creatureStatus != CreatureStatus::Alive || prey.creatureStatus != CreatureStatus::Alive)
        return false;
    switch (KindOf(creatureType).diet) {
    case Diet::Nothing:
        return false;
    case Diet::Prey:
        return !KindOf(prey.creatureType).Hunter();
    case Diet::Anything:
        if (!KindOf(prey.creatureType).Hunter()) return true;
        if (growth != prey.growth) return growth > prey.growth;
        return energy >= prey.energy;
    }
    return false;
}

void Creature::GetEaten(Creature& creature) {
    if (!isActive()) return;
    absorbing_ = node().StartRoutine(BeingEaten(&creature, creature.life_));
}

Routine Creature::BeingEaten(Creature* eater, uint32_t eaterLife) {
    SetSortingLayer(creatureMaster->absorbedLayer);
    creatureStatus = CreatureStatus::Absorbed;
    const float T = creatureMaster->absorbTime;
    const Vec2 p0 = node().WorldPosition();
    const Vec3 s0 = node().scale;
    float t = 0;
    for (;;) {
        // Tested before the division below, so an absorbTime of 0 feeds the eater at once instead
        // of computing 0 / 0.
        if (t >= T) {
            eater->EatCreature(*this);
            co_return;
        }
        // Being active is not enough, since the eater may have died and spawned again meanwhile:
        // bitten in life 3, the prey must not feed life 4. It still dies here, but gives no energy
        // and raises no eatenEvent.
        if (!eater->isActive() || eater->life_ != eaterLife) {
            Log::Warning("Eater has been killed while eating: " + node().name);
            Deconstructed();
            co_return;
        }
        float f = t / T;
        // Read anew each frame because the eater moves; at half the time the prey is midway
        // between its starting point and the eater's present place, at half its scale.
        Vec2 target = eater->bodyTransform ? eater->bodyTransform->WorldPosition()
                                           : eater->node().WorldPosition();
        node().SetWorldPosition(Lerp(p0, target, f));
        node().position.z = 0;
        node().scale = Lerp(s0, Vec3{0, 0, 0}, f);
        co_await NextFrame{};
        t += time().deltaTime;
    }
}

void Creature::EatCreature(Creature& prey) {
    const CreatureKind& kind = KindOf(prey.creatureType);
    energy += kind.energy;
    // The kind holds a pointer to one of the eater's own events, or null for none.
    if (kind.eaten) (this->*kind.eaten).Raise();
    if (kind.energy > 0) energizedEvent.Raise();
    prey.eatenEvent.Raise();
    prey.Deconstructed();
}

// The amount may be negative. The event marks the crossing only: 2 - 3 gives -1 and raises it, a
// further loss does not.
void Creature::GainEnergy(int e) {
    bool had = energy > 0;
    energy += float(e);
    if (had && energy <= 0) denergizedEvent.Raise();
}

// The 64-bit sum cannot overflow, and the inner max keeps the upper bound from falling below 0,
// which std::clamp requires. With a cap of 5, 4 + 3 gives 5.
void Creature::GainGrowth(int e) {
    int64_t g = int64_t(growth) + e;
    growth = int32_t(std::clamp<int64_t>(g, 0, std::max(0, creatureMaster->growthCap)));
}

void Creature::Death(bool instant) {
    if (instant)
        Deconstructed();
    else if (digital && isActive())
        digital->StartDeconstructing(0);
}

void Creature::Explode() {
    Trace::Write({{"crash", KindOf(creatureType).name}});
    crashEvent.Raise();
    // Requested before Deconstructed, while the creature still has its place and is not yet back
    // with its group.
    if (effectsMaster)
        effectsMaster->RequestDigitalExplosion(node().WorldPosition(), node().WorldRotation(),
                                               bodySpriteRenderer);
    Deconstructed();
}

void Creature::Digitized() {
    creatureStatus = CreatureStatus::Alive;
}

void Creature::Deconstructing() {
    creatureStatus = CreatureStatus::Despawning;
}

// The status is set before deadEvent so that handlers see a dead, inactive creature, and the group
// gets it last, after they have run.
void Creature::Deconstructed() {
    node().SetActive(false);
    creatureStatus = CreatureStatus::Dead;
    deadEvent.Raise();
    if (parentGroup) parentGroup->Despawn(*this);
}

void Creature::Contact(Collider2D& other) {
    if (other.node().GetComponentInParent<MapMaster>()) {
        Explode();
        return;
    }
    Creature* prey = other.node().GetComponent<Creature>();
    if (prey && CanEat(*prey)) {
        // The player's bite pops at once; the points follow when the prey is swallowed.
        if (creatureType == CreatureType::Player && effectsMaster)
            effectsMaster->RequestEatPop(prey->node().WorldPosition(), prey->bodySpriteRenderer);
        Trace::Write({{"eat", KindOf(prey->creatureType).name}, {"by", KindOf(creatureType).name}});
        eatEvent.Raise();
        prey->GetEaten(*this);
    }
}

// A critically damped spring, with k approximating exp(-x). From 0 towards 1 at rest, smoothTime
// 0.2 and a step of 0.02 give x = 0.2, k = 0.819 and an output of about 0.017. The caller must
// keep velocity between frames.
float Creature::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                           float deltaTime) {
    float T = std::max(0.0001f, smoothTime);
    float omega = 2.0f / T;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float d = current - target;
    float s = (velocity + omega * d) * deltaTime;
    velocity = (velocity - omega * s) * k;
    float output = target + (d + s) * k;
    // True once the output reaches or passes the target from either side; it then stops there
    // rather than swinging back.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

void Creature::Update() {
    if (!moves) return;
    float dt = time().deltaTime;
    const CreatureMaster& cm = *creatureMaster;
    energyMoveSpeedOutput = SmoothDamp(energyMoveSpeedOutput, energy * cm.energizedMoveSpeedBoost,
                                       energyMoveVelocity, cm.energyTime, dt);
    energyTurnSpeedOutput = SmoothDamp(energyTurnSpeedOutput, energy * cm.energizedTurnSpeedBoost,
                                       energyTurnVelocity, cm.energyTime, dt);
    // The scale is left alone in other states, as BeingEaten shrinks it while the creature is
    // Absorbed.
    if (creatureStatus != CreatureStatus::Alive) return;
    growthSize = 1.0f + cm.growthSize * float(growth);
    node().scale = {growthSize, growthSize, growthSize};
}

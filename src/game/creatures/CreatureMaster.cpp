#include "game/creatures/CreatureMaster.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/effects/Digital.hpp"
#include "game/round/Round.hpp"

void CreatureMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_CREATURE_MASTER_TUNABLES, s);
    for (const CreatureKind& kind : CreatureKinds())
        s.Field(kind.radiusKey, radii[size_t(kind.type)])
            .Between(0.01f, 5.0f)
            .About("world units: the kind's collider before growth (its row gives the default)");
}

float CreatureMaster::Radius(CreatureType type) const {
    size_t i = size_t(type);
    // A list too short for this type falls back to the kind's default.
    return i < radii.size() ? radii[i] : KindOf(type).radius;
}

void CreatureMaster::Setup(const CreatureMasterContext& c) {
    effectsMaster = c.effects;
    player = c.player;
    c.round.On(RoundEvent::Ending, RoundPhase::Leftovers, "CreatureMaster.Ending",
               [this] { Ending(); });
    c.round.On(RoundEvent::Reseting, RoundPhase::Leftovers, "CreatureMaster.ClearLeftovers",
               [this] { ClearLeftovers(); });
}

void CreatureMaster::AddAlive(Creature& creature) {
    alive_.push_back(&creature);
}

void CreatureMaster::RemoveAlive(Creature& creature) {
    std::erase(alive_, &creature);
}

void CreatureMaster::ClearLeftovers() {
    const Creature* playerCreature = player ? player->creature : nullptr;
    // A copy: each one leaves the list as it goes.
    std::vector<Creature*> left = alive_;
    for (Creature* c : left)
        if (c != playerCreature) c->Death(true);
}

void CreatureMaster::Ending() {
    node().StartRoutine(ExplodeCreatures());
}

Routine CreatureMaster::ExplodeCreatures() {
    const Creature* playerCreature = player ? player->creature : nullptr;
    while (!alive_.empty()) {
        co_await WaitSeconds{0.1};
        // By index: a transition started here ends no sooner than the next frame, but the
        // list may still change under a handler.
        for (size_t i = 0; i < alive_.size(); ++i) {
            Creature* c = alive_[i];
            // Those still appearing go too: an enemy telegraphing at the end would otherwise
            // outlast a quick replay.
            const auto status = c->creatureStatus;
            if ((status != Creature::CreatureStatus::Alive &&
                 status != Creature::CreatureStatus::Spawning) ||
                c == playerCreature)
                continue;
            // One already on its way out keeps its own timing: restarting it every pass would
            // hold it in its delay.
            if (c->digital && !c->digital->Leaving())
                c->digital->StartDeconstructing(Random::Range(0.0f, 0.25f));
        }
    }
}

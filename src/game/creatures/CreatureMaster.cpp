#include "game/creatures/CreatureMaster.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/effects/Digital.hpp"
#include "game/flow/GameMaster.hpp"

void CreatureMaster::Describe(Schema& s) {
    s.Field("absorbTime", absorbTime).Min(0.0f);
    s.Field("playerBaseMoveSpeed", playerBaseMoveSpeed).Min(0.0f);
    s.Field("playerBaseTurnSpeed", playerBaseTurnSpeed).Min(0.0f);
    s.Field("playerChangeSpeed", playerChangeSpeed).Positive();
    s.Field("enemyBaseMoveSpeedRange", enemyBaseMoveSpeedRange).Within(0.0f, 1000.0f);
    s.Field("enemyBaseTurnSpeedRange", enemyBaseTurnSpeedRange).Within(0.0f, 100000.0f);
    s.Field("enemyIncreaseMoveSpeed", enemyIncreaseMoveSpeed).Min(0.0f);
    s.Field("energyTime", energyTime).Min(0.0f);
    s.Field("energizedMoveSpeedBoost", energizedMoveSpeedBoost).Min(0.0f);
    s.Field("energizedTurnSpeedBoost", energizedTurnSpeedBoost).Min(0.0f);
    s.Field("growthSize", growthSize).Min(0.0f);
    s.Field("enemyGrowthBoost", enemyGrowthBoost).Min(0);
    s.Field("bitGrowthBoost", bitGrowthBoost).Min(0);
    s.Field("growthCap", growthCap).Min(0);
    s.Field("creatureLayer", creatureLayer).NonEmpty();
    s.Field("absorbedLayer", absorbedLayer).NonEmpty();
    s.Field("playerRadius", playerRadius).Positive();
    s.Field("enemyRadius", enemyRadius).Positive();
    s.Field("bitRadius", bitRadius).Positive();
    s.Field("energyRadius", energyRadius).Positive();
}

void CreatureMaster::Setup(GameMaster& g) {
    gm = &g;
    effectsMaster = g.effectsMaster;
    g.Ending += [this] { Ending(); };
}

void CreatureMaster::Ending() {
    node().StartRoutine(ExplodeCreatures());
}

Routine CreatureMaster::ExplodeCreatures() {
    const Creature* playerCreature = gm && gm->player ? gm->player->creature : nullptr;
    while (!aliveCreatures.empty()) {
        co_await WaitSeconds{0.1};
        // By index: a transition started here ends no sooner than the next frame, but the
        // list may still change under a handler.
        for (size_t i = 0; i < aliveCreatures.size(); ++i) {
            Creature* c = aliveCreatures[i];
            if (c->creatureStatus != Creature::CreatureStatus::Alive || c == playerCreature)
                continue;
            // One already on its way out keeps its own timing: restarting it every pass would
            // hold it in its delay.
            if (c->digital && !c->digital->Leaving())
                c->digital->StartDeconstructing(Random::Range(0.0f, 0.25f));
        }
    }
}

// Each row of the kinds' table is read by several places (the spawner, the physics layers, the
// looks, the creature master): a row that one of them does not know makes a creature that is
// invisible, on the default layer or never spawned, with no more than a line in the log.

#include "GameRig.hpp"

#include "engine/Node.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "game/creatures/CreatureKinds.hpp"
#include "game/looks/Looks.hpp"

#include <gtest/gtest.h>

namespace {
std::vector<Creature*> CreaturesOf(GameRig& game, const CreatureKind& kind) {
    if (!kind.Pooled()) return {&game.creature()};
    CreatureGroup* pool = game.spawner().Pool(kind.type);
    return pool ? pool->despawned : std::vector<Creature*>{};
}

TEST(CreatureKinds, EveryRowIsKnownToTheLayersTheLooksAndTheSpawner) {
    GameRig game(true);
    auto kinds = CreatureKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const CreatureKind& kind = kinds[i];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.type, CreatureType(i)) << "rows follow CreatureType: KindOf counts on it";
        EXPECT_EQ(&KindOf(kind.type), &kind);
        EXPECT_EQ(FindKind(kind.name), &kind);
        EXPECT_TRUE(HasCreatureLook(kind.look)) << kind.look;
        EXPECT_GE(PhysicsLayers::IndexOf(kind.layer), 0) << kind.layer;
        for (const char* touched : kind.touches) {
            if (touched) {
                EXPECT_GE(PhysicsLayers::IndexOf(touched), 0) << touched;
            }
        }

        std::vector<Creature*> made = CreaturesOf(game, kind);
        if (kind.Pooled()) {
            EXPECT_EQ(made.size(), size_t(game.spawner().Pool(kind.type)->spawnRange.y));
        }
        ASSERT_FALSE(made.empty()) << "the scene makes this kind";
        for (Creature* c : made) {
            EXPECT_EQ(c->creatureType, kind.type);
            EXPECT_EQ(c->moves, kind.moves);
            EXPECT_FALSE(c->sprites.empty()) << "it wears its look";
            auto* collider = c->node().GetComponent<CircleCollider2D>();
            ASSERT_NE(collider, nullptr);
            EXPECT_EQ(collider->layer, PhysicsLayers::IndexOf(kind.layer));
            EXPECT_EQ(collider->collisionMask, TouchMask(kind));
            EXPECT_FLOAT_EQ(collider->radius, game.creatures().Radius(kind.type));
        }
    }
}
} // namespace

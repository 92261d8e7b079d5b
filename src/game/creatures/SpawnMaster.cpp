/*
 * Chooses what to spawn, where and when while a round is played. Setup turns the described names
 * and masks into pools and layer bits, so Describe has to come first, and hooks the round's
 * Playing event. Each Playing dresses the enemies, samples the cave's open floor and restarts a
 * single routine. That routine picks a group, lets ValidSpawnPos draw and test a place, and spawns
 * at spawnPos, the field through which the two communicate. Enemies get extra rules: a grace time,
 * a cone ahead of the player, and a spacing worked out from the floor samples.
 */
#include "game/creatures/SpawnMaster.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/CreatureScene.hpp"
#include "game/creatures/Enemy.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/Digital.hpp"
#include "game/round/Chance.hpp"
#include "game/round/Round.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// A mask written as the names of its physics layers: ["Prey"].
// An unset mask (0) stands for the creatures' own layer, `ownLayer`.
void MaskField(Schema& s, std::string_view key, uint32_t& mask, const char* ownLayer) {
    // The schema works on this local list; the mask itself is written by the check below.
    std::vector<std::string> names;
    if (!mask) names.emplace_back(ownLayer);
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer)
        if (mask & PhysicsLayers::Bit(layer)) names.push_back(PhysicsLayers::NameOf(layer));
    s.Field(key, names)
        .Check(
            [&mask](const std::vector<std::string>& v) {
                // The check also stores the result. A list that MaskOf can't resolve is refused
                // and leaves the mask as it was.
                auto m = PhysicsLayers::MaskOf(v);
                if (m) mask = *m;
                return bool(m);
            },
            "must name physics layers (Cave, Player, Enemy, Prey)")
        .About("the physics layers a spawn keeps clear of");
}
// Hunters (the enemies) keep away from the player when they come, and come later.
bool Hunts(const CreatureGroup& group) {
    return KindOf(group.creatureName).Hunter();
}

// The rule of creatureGroups, naming the pooled kinds: must list only "Enemy", "Bit" and "Energy".
std::string PooledKindsRule() {
    std::vector<std::string> names;
    for (const CreatureKind& kind : CreatureKinds())
        if (kind.Pooled()) names.push_back("\"" + std::string(kind.name) + "\"");
    std::string rule = "must list only ";
    // The separator goes in front of each name: nothing at i = 0, " and " before the last, a comma
    // otherwise. Two names therefore read "A" and "B", with no comma.
    for (size_t i = 0; i < names.size(); ++i)
        rule += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return rule;
}

// Holds while the game is paused: a pause stops spawning too.
Routine WhilePaused(const Time* time) {
    // A time scale of zero or less counts as paused. While the game runs, nothing is awaited here,
    // so this alone does not give up the frame.
    if (time->timeScale <= 0) co_await WaitUntil{[time] { return time->timeScale > 0; }};
}

// The next frame in which game time moves.
Routine NextPlayingFrame(const Time* time) {
    // The frame is awaited first, so a loop built on this yields even when the game is not paused.
    co_await NextFrame{};
    co_await WhilePaused(time);
}
} // namespace

void SpawnMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_SPAWN_MASTER_TUNABLES, s);
    s.Field("creatureGroups", creatureGroupNames)
        .NonEmpty()
        .Check(
            [](const std::vector<std::string>& v) {
                // A kind that exists but is not pooled is refused too, because there is no group
                // to spawn it from.
                for (auto& n : v)
                    if (const CreatureKind* kind = FindKind(n); !kind || !kind->Pooled())
                        return false;
                return true;
            },
            PooledKindsRule())
        .About("each turn picks one entry: a kind listed twice comes twice as often");
    MaskField(s, "preyMask", preyMask, "Prey");
    MaskField(s, "enemyMask", enemyMask, "Enemy");
    MaskField(s, "playerMask", playerMask, "Player");
    // pools must be filled before this runs; a group added later gets no table.
    for (CreatureGroup* group : pools)
        s.Table(KindOf(group->creatureName).poolKey, *group);
}

void SpawnMaster::Setup(const SpawnMasterContext& context) {
    status = &context.round.status();
    mapMaster = context.map;
    meshGenerator = context.mesh;
    player = context.player;
    dataMaster = context.data;
    world_ = PhysicsWorld::Find(scene());
    if (!world_) Log::Error("the spawner finds no physics world: every position looks free");
    // Unset masks fall back to the creatures' own layers.
    auto orLayer = [](uint32_t& mask, const char* layer) {
        if (!mask) mask = PhysicsLayers::Bit(PhysicsLayers::IndexOf(layer));
    };
    orLayer(preyMask, "Prey");
    orLayer(enemyMask, "Enemy");
    orLayer(playerMask, "Player");

    RegisterCreatureTemplates(context.creatures);
    const CreatureGroupContext pool{context.round.status(), context.creatures, context.effects,
                                    context.audio, context.player};
    for (CreatureGroup* group : pools)
        if (group) group->Setup(pool);

    // Duplicate names stay as separate entries, which is what weights the draw: in the default
    // list Bit holds three of five places and is picked 60% of the time, Enemy and Energy 20%
    // each.
    creatureGroups.clear();
    for (const std::string& name : creatureGroupNames) {
        const CreatureKind* kind = FindKind(name);
        CreatureGroup* group = kind ? Pool(kind->type) : nullptr;
        if (group)
            creatureGroups.push_back(group);
        else
            Log::Warning("the spawner has no group named " + name);
    }

    context.round.On(RoundEvent::Playing, RoundPhase::World, "SpawnMaster.Playing",
                     [this] { Playing(); });
    // Enemies are collected from the despawned lists, so this has to follow the groups' setup and
    // come before anything has spawned. The telegraph time is copied into each enemy's effect
    // here; a later change to the tunable does not reach them.
    enemies.clear();
    for (CreatureGroup* group : pools)
        for (Creature* c : group->despawned) {
            if (auto* e = c->node().GetComponent<Enemy>()) enemies.push_back(e);
            if (c->digital && Hunts(*group)) c->digital->telegraphTime = enemyTelegraphTime;
        }
}

// The old routine is stopped first so that two never spawn side by side. The clock mark and the
// floor samples are set before the new one starts, because the grace time and EnemySpacer read
// them.
void SpawnMaster::Playing() {
    int character = dataMaster ? dataMaster->data.currentCharacter : 0;
    for (Enemy* e : enemies)
        e->ChangeCreature(character);
    spawning_.Stop();
    playingSince_ = time().time;
    MeasureCave();
    spawning_ = node().StartRoutine(SpawnInterval());
}

// Each turn picks one group and tries up to five positions, one per playing frame, before another
// group is drawn. It ends when a place is found but the round is no longer in play; the next
// Playing starts it again.
Routine SpawnMaster::SpawnInterval() {
    if (creatureGroups.empty()) {
        Log::Warning("the spawner has no groups to spawn from");
        co_return;
    }
    for (;;) {
        co_await WhilePaused(&time()); // the round may start moving under a pause
        CreatureGroup& group =
            *creatureGroups[size_t(Random::Range(0, int32_t(creatureGroups.size())))];
        // The round opens with pickups only: the player learns to steer before anything hunts.
        bool graced = Hunts(group) && time().time - playingSince_ < enemyGraceTime;
        // With the default grace of 6 seconds, an enemy drawn at 5.9 is passed over and one drawn
        // at 6.0 may come. A full turn is not lost: another group is drawn on the next playing
        // frame.
        if (!graced && group.CanSpawn()) {
            for (int attempt = 0; attempt < 5; ++attempt) {
                if (ValidSpawnPos(group)) {
                    // The round may have ended during the awaits above, so the state is checked
                    // right before the spawn.
                    if (status->gameState != GameState::Playing) co_return;
                    group.Spawn(spawnPos);
                    co_await WaitSeconds{RandRange(spawnInterval)};
                    break;
                }
                co_await NextPlayingFrame(&time());
            }
        }
        // This wait also serves turns that spawned nothing. Without it, a graced or exhausted
        // group would keep the loop spinning without ever returning to the engine.
        co_await NextPlayingFrame(&time());
    }
}

// Overwrites spawnPos even when it answers false, so the caller may use the field only straight
// after a true answer. A hunter's spacing is worked out anew on each attempt, since the player
// keeps moving.
bool SpawnMaster::ValidSpawnPos(CreatureGroup& group) {
    spawnPos = mapMaster ? mapMaster->RandomMapPos() : Vec2{};
    const bool hunter = Hunts(group);
    float playerSpacer = hunter ? EnemySpacer() : playerSpacerItem;
    // Prey and enemies in one query: each query brings the physics up to date first.
    return NotTouchingCave(spawnPos, creatureSpacer) &&
           NoneOnLayers(spawnPos, creatureSpacer, preyMask | enemyMask) &&
           NotTouchingPlayer(spawnPos, playerSpacer) && (!hunter || NotAheadOfPlayer(spawnPos));
}

// creatureName holds a kind, not text, so this compares types; null entries are skipped.
CreatureGroup* SpawnMaster::Pool(CreatureType type) const {
    for (CreatureGroup* group : pools)
        if (group && group->creatureName == type) return group;
    return nullptr;
}

// With no reach, or no active player, nothing counts as ahead. The cone ends at enemyAheadReach;
// farther spots pass whatever their direction.
bool SpawnMaster::NotAheadOfPlayer(Vec2 origin) const {
    if (enemyAheadReach <= 0 || !player || !player->isActive()) return true;
    const Node& playerNode = player->node();
    Vec2 toSpawn = origin - playerNode.position.xy();
    float distance = toSpawn.Length();
    if (distance > enemyAheadReach) return true;
    // A spot on top of the player has no direction, and dividing by its distance would fail; it
    // counts as ahead.
    if (distance < 1e-4f) return false;
    Vec2 heading = Rotate({0, 1}, playerNode.rotation);
    // The heading has length one, so this is the cosine of the angle between it and the spot. A
    // smaller cosine means a wider angle: at 55 degrees the limit is about 0.574, so with the
    // player at the origin heading (0, 1), the spot (3, 1) gives 0.316 and passes, while (1, 3)
    // gives 0.949 and is refused.
    float cosine = Dot(toSpawn, heading) / distance;
    return cosine < std::cos(enemyAheadAngle * kDeg2Rad);
}

// Uses the same spacer as ValidSpawnPos, so the samples are places that its rock test accepts.
// With no map the list stays empty and EnemySpacer returns the full spacing.
void SpawnMaster::MeasureCave() {
    openSpots_.clear();
    if (!mapMaster) return;
    constexpr float kStep = 0.2f; // units between samples: finer than a creature
    const FloatRange w = mapMaster->worldSafeWidth, h = mapMaster->worldSafeHeight;
    // The small margin keeps the last sample at the far edge when repeated adding of 0.2 lands a
    // hair above it.
    for (float x = w.x; x <= w.y + 1e-4f; x += kStep)
        for (float y = h.x; y <= h.y + 1e-4f; y += kStep)
            if (NotTouchingCave({x, y}, creatureSpacer)) openSpots_.push_back({x, y});
}

// The caller must have checked that there is a player. The larger scale axis is used, so a radius
// of 0.5 at scale (1, 1.4) gives 0.7.
float SpawnMaster::PlayerRadius() const {
    const Node& n = player->node();
    const auto* collider = n.GetComponent<CircleCollider2D>();
    return collider ? collider->radius * std::max(n.scale.x, n.scale.y) : 0.0f;
}

// Distances are taken from the edge of the player's body because the later overlap test also meets
// its collider, not its centre.
float SpawnMaster::EnemySpacer() const {
    if (openSpots_.empty() || !player || !player->isActive()) return playerSpacerEnemy;
    // How far each open spot outside the cone lies beyond the player's body; the spacing is
    // the distance that leaves the share of the whole open floor beyond it.
    const Vec2 at = player->node().position.xy();
    const float radius = PlayerRadius();
    std::vector<float> beyond;
    beyond.reserve(openSpots_.size());
    for (Vec2 spot : openSpots_)
        if (NotAheadOfPlayer(spot)) beyond.push_back(Distance(spot, at) - radius);
    // Taking the smaller of the two keeps the clamp's bounds in order even if the minimum is tuned
    // above the full spacing.
    const float floor = std::min(playerSpacerEnemyMin, playerSpacerEnemy);
    // Rounded up and at least 1, so room - 1 is a valid index: 401 spots at a share of 0.25 need
    // 101.
    const size_t room =
        std::max<size_t>(1, size_t(std::ceil(enemyRoomShare * float(openSpots_.size()))));
    if (beyond.size() < room) return floor;
    auto nth = beyond.begin() + std::ptrdiff_t(room - 1);
    // Puts the room-th largest distance in its place without sorting the rest. With the defaults,
    // 2.5 there gives a spacing of 2.499, 5 is cut to 3.6 and 1 is raised to 1.8.
    std::nth_element(beyond.begin(), nth, beyond.end(), std::greater<float>());
    // Just inside the room-th farthest spot, so that spot itself passes.
    return std::clamp(*nth - 1e-3f, floor, playerSpacerEnemy);
}

bool SpawnMaster::NotTouchingCave(Vec2 origin, float radius) const {
    return !(meshGenerator && meshGenerator->CircleTouchesCave(origin, radius));
}

// With no physics world, every place counts as free.
bool SpawnMaster::NoneOnLayers(Vec2 origin, float radius, uint32_t mask) const {
    return !world_ || world_->OverlapCircle(origin, radius, mask) == nullptr;
}

bool SpawnMaster::NotTouchingPrey(Vec2 origin, float radius) const {
    return NoneOnLayers(origin, radius, preyMask);
}

bool SpawnMaster::NotTouchingEnemy(Vec2 origin, float radius) const {
    return NoneOnLayers(origin, radius, enemyMask);
}

bool SpawnMaster::NotTouchingPlayer(Vec2 origin, float radius) const {
    return NoneOnLayers(origin, radius, playerMask);
}

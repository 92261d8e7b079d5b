#pragma once
// A small scene for creature rules: one physics world, the digitize timing, the creature
// master and effects master, the scene's round (events and status, no round cycle), creatures
// made on demand and a square cave room.

#include "engine/TestScene.hpp"
#include "engine/physics/ChainCollider2D.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/CreatureScene.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/round/RoundCycle.hpp"

#include <string>

struct CreatureRig {
    using Type = Creature::CreatureType;
    using Status = Creature::CreatureStatus;

    TestScene t;
    PhysicsWorld& world = t.scene->AddSystem<PhysicsWorld>(*t.scene);
    Round* round = &Round::Of(*t.scene);
    CreatureMaster* cm = nullptr;
    EffectsMaster* em = nullptr;

    CreatureRig() {
        NameCreatureLayers();
        cm = &t.scene->CreateNode("CreatureMaster").AddComponent<CreatureMaster>();
        em = &t.scene->CreateNode("EffectsMaster").AddComponent<EffectsMaster>();
        t.scene->CreateNode("DigitalMaster").AddComponent<DigitalMaster>();
    }

    // A creature set up as its owner would, inactive until spawned.
    Creature& Make(const std::string& name, Type type, float radius = 0.3f) {
        Node& n = t.scene->CreateNode(name);
        Creature& c = AddCreatureParts(n, type, radius);
        n.CreateChild("Body").CreateChild("Part").AddComponent<MeshRenderer>();
        c.Setup({*cm, em}, nullptr);
        c.SetupBody();
        n.SetActive(false);
        return c;
    }
    // Spawned at pos and already alive: its digitize transition is cut short.
    Creature& Live(const std::string& name, Type type, Vec2 pos, float radius = 0.3f) {
        Creature& c = Make(name, type, radius);
        c.Spawn(pos);
        c.node().StopAllRoutines();
        c.node().scale = {1, 1, 1};
        c.Digitized();
        return c;
    }
    // A square room of rock edges, side 2 * half, under a node carrying the map master.
    ChainCollider2D& Cave(float half) {
        Node& map = t.scene->CreateNode("Map");
        map.AddComponent<MapMaster>();
        auto& walls = map.CreateChild("Walls").AddComponent<ChainCollider2D>();
        walls.layer = PhysicsLayers::IndexOf("Cave");
        walls.SetPoints({{-half, -half}, {half, -half}, {half, half}, {-half, half}});
        return walls;
    }
    void Frame() { t.Frame(); }
    void Frames(int n) { t.Frames(n); }
};

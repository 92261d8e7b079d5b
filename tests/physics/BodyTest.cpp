#include "PhysicsFixture.hpp"

#include "engine/Log.hpp"

namespace {
// The interface's icons fly in screen-sized units, far too fast for Box2D's metres as they
// are: the icon world scales them down.
PhysicsWorldSettings IconWorld() {
    return {"Icons", {0, -1000}, 100};
}

RigidBody2D& Icon(Scene& scene, Node& parent, const std::string& name, float mass = 1) {
    Node& n = parent.CreateChild(name);
    Scene::BuildScope build(scene);
    auto& rb = n.AddComponent<RigidBody2D>(RigidBody2D::Type::Dynamic);
    rb.worldName = "Icons";
    rb.mass = mass;
    n.AddComponent<BoxCollider2D>().size = {40, 40};
    return rb;
}
} // namespace

class Bodies : public PhysicsTest {
  protected:
    PhysicsWorld& icons = t.scene->AddSystem<PhysicsWorld>(*t.scene, IconWorld());
    Node& ui = t.scene->CreateNode("ui");
    const float dt = t.step;
};

TEST_F(Bodies, ThrownIconFliesUnderGravityAndItsNodeFollows) {
    ui.position = {100, 50}; // icons sit under a moved interface layer
    RigidBody2D& icon = Icon(*t.scene, ui, "icon");
    Node& n = icon.node();
    // As a pooled icon is thrown: placed while hidden, stilled, shown, pushed and spun.
    n.SetActive(false);
    n.SetWorldPosition({300, 400});
    icon.SetVelocity({});
    icon.SetAngularVelocity(0);
    n.SetActive(true);
    icon.AddImpulse({600, 300});
    icon.AddTorque(1e4f);
    t.Frame();

    // One semi-implicit Euler step: v += g dt, then x += v dt.
    const float vy = 300 - 1000 * dt;
    EXPECT_NEAR(icon.velocity().x, 600, 0.01f);
    EXPECT_NEAR(icon.velocity().y, vy, 0.01f);
    EXPECT_NEAR(n.WorldPosition().x, 300 + 600 * dt, 0.01f);
    EXPECT_NEAR(n.WorldPosition().y, 400 + vy * dt, 0.01f);
    EXPECT_NEAR(n.position.x, 200 + 600 * dt, 0.01f); // local, under the ui layer
    // A 40 x 40 box of mass 1 has inertia (40^2 + 40^2) / 12 about its centre.
    const float spinRate = 1e4f / (3200.0f / 12.0f) * dt * kRad2Deg;
    EXPECT_NEAR(icon.angularVelocity(), spinRate, 0.01f);
    EXPECT_NEAR(n.rotation, spinRate * dt, 1e-3f);

    const float spin = icon.angularVelocity();
    t.Frame(); // a torque acts for one step only
    EXPECT_NEAR(icon.angularVelocity(), spin, 1e-3f);
    EXPECT_NEAR(icon.velocity().y, vy - 1000 * dt, 0.01f);
}

TEST_F(Bodies, ImpulseDividesByMassWhetherOrNotTheBodyExistsYet) {
    RigidBody2D& light = Icon(*t.scene, ui, "light", 1);
    RigidBody2D& heavy = Icon(*t.scene, ui, "heavy", 4);
    heavy.node().position = {500, 0}; // apart, so they do not push each other
    heavy.node().SetActive(false);
    t.Frame();
    light.SetVelocity({});
    light.AddImpulse({400, 0});
    heavy.AddImpulse({400, 0}); // not in physics yet: kept for when it comes
    heavy.node().SetActive(true);
    EXPECT_NEAR(light.velocity().x, 400, 1e-3f);
    EXPECT_NEAR(heavy.velocity().x, 100, 1e-3f);
    t.Frame();
    EXPECT_NEAR(heavy.velocity().x, 100, 1e-3f);
    EXPECT_NEAR(heavy.node().position.x, 500 + 100 * dt, 1e-3f);
}

TEST_F(Bodies, OnlyDynamicBodiesFall) {
    struct Case {
        RigidBody2D::Type type;
        bool falls;
    };
    for (Case c :
         {Case{RigidBody2D::Type::Driven, false}, Case{RigidBody2D::Type::Dynamic, true},
          Case{RigidBody2D::Type::Kinematic, false}, Case{RigidBody2D::Type::Static, false}}) {
        Node& n = ui.CreateChild("body");
        n.position = {0, 500};
        {
            Scene::BuildScope build(*t.scene);
            n.AddComponent<RigidBody2D>(c.type).worldName = "Icons";
            n.AddComponent<CircleCollider2D>().radius = 10;
        }
        t.Frames(3);
        EXPECT_EQ(n.position.y < 500, c.falls) << int(c.type);
        n.SetActive(false);
    }
}

TEST_F(Bodies, KinematicMovesByItsVelocityAndMovingANodeTeleports) {
    Node& n = ui.CreateChild("lift");
    {
        Scene::BuildScope build(*t.scene);
        auto& rb = n.AddComponent<RigidBody2D>(RigidBody2D::Type::Kinematic);
        rb.worldName = "Icons";
        rb.SetVelocity({0, 60});
    }
    t.Frame();
    EXPECT_NEAR(n.position.y, 60 * dt, 1e-3f);
    n.position = {500, 0}; // the game puts it elsewhere
    t.Frame();
    EXPECT_NEAR(n.position.x, 500, 1e-3f);
    EXPECT_NEAR(n.position.y, 60 * dt, 1e-3f);
}

TEST_F(Bodies, PausedFramesMoveNothing) {
    RigidBody2D& icon = Icon(*t.scene, ui, "icon");
    icon.AddImpulse({300, 0});
    auto& creature = Creature("creature", {-3, 0});
    Pickup("bit", {0, 0});
    t.Frame();
    const Vec3 before = icon.node().position;
    const Vec2 velocity = icon.velocity();

    t.engine.SetTimeScale(0);
    MoveTo(creature, {0, 0}); // a teleport while paused makes no contact yet
    t.Frames(3);
    EXPECT_EQ(icon.node().position, before);
    EXPECT_EQ(icon.velocity(), velocity);
    EXPECT_TRUE(log.empty());

    t.engine.SetTimeScale(1);
    t.Frame();
    EXPECT_GT(icon.node().position.x, before.x);
    EXPECT_EQ(log, (std::vector<std::string>{"creature>bit", "bit>creature"}));
}

TEST_F(Bodies, AWorldGoneFirstLeavesItsComponentsHarmless) {
    LogCapture captured;
    Node& keeper = t.scene->CreateNode("keeper");
    keeper.AddComponent<RigidBody2D>();
    auto& c = keeper.AddComponent<CircleCollider2D>();
    t.scene->DontDestroyOnLoad(keeper);
    t.scene = &t.engine.LoadSceneNow(0); // the old scene and its worlds end
    EXPECT_FALSE(c.isInPhysics());
    keeper.SetActive(false);
    keeper.SetActive(true); // the persistent scene has no physics world
    EXPECT_TRUE(captured.Contains("no physics world"));
    t.Frame();
}

TEST_F(Bodies, DrivenBodyStaysWhereTheGamePutsIt) {
    // A solid (not trigger) creature pushed by a solid rock is still found at its node.
    auto& creature = Creature("creature", {0, 0});
    creature.isTrigger = false;
    auto& rock = Pickup("rock", {0.6f, 0});
    rock.isTrigger = false;
    t.Frames(3);
    EXPECT_EQ(creature.node().position, Vec3(0, 0, 0));
    auto edge = world.RayCast({-2, 0}, {1, 0}, 2);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->collider, &creature);
    EXPECT_NEAR(edge->point.x, -0.5f, 1e-4f);
}

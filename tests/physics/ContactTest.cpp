#include "PhysicsFixture.hpp"

namespace {
using Log = std::vector<std::string>;

// Writes "update" into the log from Update, to show where deliveries fall in the frame.
struct UpdateMark : Component {
    Log* log = nullptr;
    void Update() override { log->push_back("update"); }
};

// The same little world built afresh: a creature that swims over two pickups at once.
Log RunCrossing() {
    PhysicsScene run;
    auto& creature = run.Creature("creature", {-3, 0});
    run.Pickup("bit", {0, 0.3f});
    run.Pickup("energy", {0, -0.3f});
    run.t.Frame();
    PhysicsScene::MoveTo(creature, {0, 0});
    run.t.Frame();
    return run.log;
}
} // namespace

using Contacts = PhysicsTest;

TEST_F(Contacts, DeliveredAfterTheStepBeforeUpdateToBothSides) {
    auto& creature = Creature("creature", {-3, 0});
    Pickup("bit", {0, 0});
    // A falling body in the same world shows whether the step was over when we heard.
    Node& faller = t.scene->CreateNode("faller");
    faller.position = {10, 10};
    faller.AddComponent<RigidBody2D>(RigidBody2D::Type::Dynamic);
    faller.AddComponent<CircleCollider2D>();
    world.SetGravity({0, -10});
    t.scene->CreateNode("mark").AddComponent<UpdateMark>().log = &log;
    t.Frame();
    log.clear();

    float fallerYWhenHeard = 0;
    creature.contactBegan += [&](Collider2D&) { fallerYWhenHeard = faller.position.y; };
    MoveTo(creature, {0.2f, 0});
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>bit", "bit>creature", "update"}));
    EXPECT_LT(fallerYWhenHeard, 10.0f);
    EXPECT_EQ(fallerYWhenHeard, faller.position.y); // written back before delivery
}

TEST_F(Contacts, OncePerContactStartAndAgainAfterLeaving) {
    auto& creature = Creature("creature", {-3, 0});
    Pickup("bit", {0, 0});
    t.Frame();
    MoveTo(creature, {0, 0});
    t.Frames(3);
    MoveTo(creature, {0.3f, 0}); // still inside
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>bit", "bit>creature"}));
    MoveTo(creature, {3, 0});
    t.Frame();
    MoveTo(creature, {0, 0});
    t.Frame();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(Contacts, OrderFollowsCreationAndRepeatsAcrossRuns) {
    Log first = RunCrossing();
    EXPECT_EQ(first, (Log{"creature>bit", "bit>creature", "creature>energy", "energy>creature"}));
    EXPECT_EQ(RunCrossing(), first);
}

TEST(ContactOrder, OneTakenAwayByAnEarlierDeliveryIsSkipped) {
    // Eating the bit at once also takes the energy away before its turn; a pooled energy may
    // even be back elsewhere by then, and must still not hear of its old contact.
    for (bool respawned : {false, true}) {
        PhysicsScene s;
        auto& creature = s.Creature("creature", {-3, 0});
        auto& bit = s.Pickup("bit", {0, 0.3f});
        auto& energy = s.Pickup("energy", {0, -0.3f});
        s.t.Frame();
        creature.contactBegan += [&](Collider2D& other) {
            if (&other != &bit) return;
            energy.node().SetActive(false);
            if (!respawned) return;
            PhysicsScene::MoveTo(energy, {20, 20});
            energy.node().SetActive(true);
        };
        PhysicsScene::MoveTo(creature, {0, 0});
        s.t.Frames(2);
        EXPECT_EQ(s.log, (Log{"creature>bit", "bit>creature"})) << respawned;
    }
}

TEST_F(Contacts, OtherSideDeactivatedByTheFirstHearerIsSkipped) {
    auto& creature = Creature("creature", {-3, 0});
    auto& bit = Pickup("bit", {0, 0});
    t.Frame();
    creature.contactBegan += [&](Collider2D& other) { other.node().SetActive(false); };
    MoveTo(creature, {0, 0});
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>bit"}));
    EXPECT_FALSE(bit.isInPhysics());
}

TEST_F(Contacts, InactiveCollidersMakeNoContactsUntilBack) {
    auto& creature = Creature("creature", {-3, 0});
    auto& bit = Pickup("bit", {0, 0});
    bit.node().SetActive(false);
    t.Frame();
    MoveTo(creature, {0, 0});
    t.Frames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.OverlapCircle({0, 0}, 2.0f, PhysicsLayers::kAll), &creature);
    bit.node().SetActive(true);
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>bit", "bit>creature"}));
}

TEST_F(Contacts, DeactivatingABodyTakesTheCollidersBelowItOut) {
    auto& creature = Creature("creature", {-3, 0});
    Node& mouth = creature.node().CreateChild("mouth");
    auto& mouthCollider = mouth.AddComponent<CircleCollider2D>();
    mouthCollider.isTrigger = true;
    mouthCollider.offset = {1.5f, 0};
    Listen(mouthCollider);
    Pickup("bit", {0, 0});
    t.Frame();
    creature.node().SetActive(false);
    MoveTo(creature, {0, 0});
    t.Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 3.0f).size(), 1u); // the bit alone
    creature.node().SetActive(true);
    t.Frame();
    // The body and its child collider come back on the same body.
    EXPECT_EQ(log, (Log{"creature>bit", "bit>creature"}));
    EXPECT_EQ(mouthCollider.attachedRigidbody(), creature.node().GetComponent<RigidBody2D>());
    MoveTo(creature, {-1.5f, 0}); // now the mouth, ahead of it, is on the bit
    t.Frame();
    EXPECT_EQ(log.back(), "bit>mouth");
}

TEST_F(Contacts, GrowingCircleReachesFurtherWithoutBeginningAgain) {
    auto& creature = Creature("creature", {0, 0});
    Pickup("near", {1.2f, 0});
    Pickup("far", {-2.4f, 0});
    t.Frame();
    EXPECT_TRUE(log.empty());
    creature.node().scale = {1.6f, 1.6f, 1}; // radius 0.8: reaches near
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>near", "near>creature"}));
    creature.node().scale = {3.9f, 3.9f, 1}; // radius 1.95: reaches far, still touches near
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>near", "near>creature", "creature>far", "far>creature"}));
    EXPECT_EQ(world.OverlapCircle({0, 1.9f}, 0.01f), &creature);
}

TEST_F(Contacts, ScaledParentScalesTheCircle) {
    Node& parent = t.scene->CreateNode("parent");
    Node& child = parent.CreateChild("child");
    child.AddComponent<RigidBody2D>();
    auto& c = child.AddComponent<CircleCollider2D>();
    parent.scale = {4, 4, 1};
    EXPECT_EQ(world.OverlapCircle({0, 1.9f}, 0.01f), &c); // radius 2
    parent.scale = {1, 1, 1};
    EXPECT_EQ(world.OverlapCircle({0, 1.9f}, 0.01f), nullptr);
}

TEST_F(Contacts, ChainRoomReportsACircleCrossingItsWall) {
    Room("cave", 5);
    auto& creature = Creature("creature", {0, 0});
    t.Frame();
    EXPECT_TRUE(log.empty());
    MoveTo(creature, {4.7f, 0}); // touches the right wall
    t.Frame();
    MoveTo(creature, {5.2f, 0}); // straddles it
    t.Frame();
    EXPECT_EQ(log, (Log{"cave>creature", "creature>cave"}));
    MoveTo(creature, {0, 0});
    t.Frame();
    MoveTo(creature, {4.8f, 4.8f}); // at a corner: two edges, one contact
    t.Frame();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(Contacts, ContactsNeedAMovingBodyAndMatchingMasks) {
    auto& creature = Creature("creature", {-3, 0});
    Pickup("bit", {0, 0});
    auto& rock = Pickup("rock", {0, 0}); // two static colliders never touch each other
    rock.layer = 2;
    creature.collisionMask = ~PhysicsLayers::Bit(2);
    t.Frame();
    MoveTo(creature, {0, 0});
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>bit", "bit>creature"}));
}

TEST_F(Contacts, AStillCreatureStaysAwakeForNewPickups) {
    Creature("creature", {0, 0});
    t.Frames(120); // two seconds without moving: Box2D would have put it to sleep
    Pickup("bit", {0.4f, 0});
    t.Frame();
    EXPECT_EQ(log, (Log{"creature>bit", "bit>creature"}));
}

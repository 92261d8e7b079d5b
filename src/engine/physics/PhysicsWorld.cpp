/*
 * Keeps a Box2D world in step with the scene's nodes: Step copies node poses and settings into
 * bodies and fixtures, runs the simulation, writes moved bodies back to their nodes and last tells
 * colliders about new contacts. The queries run the same Sync first, so they see nodes moved since
 * the last step. Registering only lists a component; its Box2D objects are made in the next Sync.
 * Contacts reported by Box2D are counted per pair of colliders and queued, and the handlers run
 * only once the simulation call has returned.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/physics/Box2DGlue.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/RigidBody2D.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace {
// BuildFixtures stores the collider's address in each fixture it makes, so the cast gives back the
// same pointer.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Driven shares Box2D's dynamic type with Dynamic, because kinematic bodies make no contacts with
// static or other kinematic ones. SyncBody then takes away its gravity, velocity and sleep.
b2BodyType B2Type(RigidBody2D::Type type) {
    switch (type) {
    case RigidBody2D::Type::Kinematic:
        return b2_kinematicBody;
    case RigidBody2D::Type::Static:
        return b2_staticBody;
    case RigidBody2D::Type::Driven:
    case RigidBody2D::Type::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

// From the collider's local space into the space of the body on bodyNode (the node itself or
// an ancestor). Built from local transforms only, so it stays bit-identical while the body
// moves and changes only when the game scales or rearranges the nodes.
Affine2 ColliderToBody(const Node& colliderNode, const Node& bodyNode) {
    Affine2 rel;
    // Each parent's matrix goes on the left, so a point passes through the collider's own node
    // first. When both nodes are the same, the loop does not run.
    for (const Node* n = &colliderNode; n && n != &bodyNode; n = n->parent())
        rel = n->LocalMatrix() * rel;
    // Box2D bodies carry a position and an angle but no scale, so the body node's scale has to go
    // into the shapes. Under a body scaled by 2, a collider node at local (1, 0) lands at (2, 0).
    Vec2 s = bodyNode.LossyScale();
    return Affine2{s.x, 0, 0, s.y, 0, 0} * rel;
}

// Takes the layer as an argument because SyncCollider may have replaced one out of range. Layer 3
// gives category bit 8.
b2Filter FilterOf(const Collider2D& c, int layer) {
    b2Filter filter;
    filter.categoryBits = uint16(PhysicsLayers::Bit(layer));
    filter.maskBits = uint16(c.collisionMask & PhysicsLayers::kAll);
    return filter;
}

// Tells whether one shape may be assigned over the other. Chains are refused: they own a separate
// vertex array and have one broad-phase entry per edge, so they are always rebuilt.
bool SameShapeKind(const b2Shape& a, const b2Shape& b) {
    return a.GetType() == b.GetType() &&
           (a.GetType() == b2Shape::e_circle || a.GetType() == b2Shape::e_polygon);
}
} // namespace

// Holds everything that needs Box2D's types, and receives its contact callbacks. These arrive in
// the middle of a step, when bodies must not be made or destroyed, so they only count and queue.
struct PhysicsWorld::Impl final : b2ContactListener {
    struct Queued {
        Collider2D* a;
        Collider2D* b;
        // The generations are those at the time of the contact, so Live can tell a collider that
        // left and came back from the one that touched.
        uint32_t generationA, generationB;
    };

    Impl(PhysicsWorld& o, b2Vec2 gravity) : owner(o), world(gravity) {
        world.SetContactListener(this);
    }
    // Members die in reverse order, the map and the queue before the world, so the world must lose
    // its listener first.
    ~Impl() override { world.SetContactListener(nullptr); }

    void BeginContact(b2Contact* contact) override { Changed(contact, true); }
    void EndContact(b2Contact* contact) override { Changed(contact, false); }
    void Changed(b2Contact* contact, bool began) {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (a && b && a != b) owner.ContactChanged(*a, *b, began);
    }

    PhysicsWorld& owner;
    b2World world;
    // Box2D makes one contact per chain edge; colliders touch while any of theirs do.
    std::map<std::pair<uint64_t, uint64_t>, int> touching;
    // Filled by ContactChanged and emptied by Deliver.
    std::vector<Queued> queued;
    std::vector<float> scratchKey;
};

PhysicsWorld::PhysicsWorld(Scene& scene, PhysicsWorldSettings settings)
    : scene_(&scene), settings_(std::move(settings)) {
    // Written as a negation so that NaN is caught too. It has to come before the first use of
    // metersPerUnit() below.
    if (!(settings_.unitsPerMeter > 0) || !std::isfinite(settings_.unitsPerMeter)) {
        Log::Warning("physics world \"" + settings_.name +
                     "\": unitsPerMeter must be above 0; using 1");
        settings_.unitsPerMeter = 1;
    }
    settings_.velocityIterations = std::max(1, settings_.velocityIterations);
    settings_.positionIterations = std::max(1, settings_.positionIterations);
    impl_ = std::make_unique<Impl>(*this, ToMeters(settings_.gravity, metersPerUnit()));
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (moved to another scene) forget it.
    for (RigidBody2D* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->attached_ = nullptr;
        c->ownBody_ = nullptr;
        c->fixtures_.clear();
        c->built_ = false;
    }
    // Frees all bodies and fixtures at once, which is why the loops above only clear pointers.
    impl_.reset();
}

// An exact name match wins over the first world, even for an empty name. A name that is not empty
// and matches nothing gives null, not the first world.
PhysicsWorld* PhysicsWorld::Find(const Scene& scene, std::string_view name) {
    PhysicsWorld *first = nullptr, *named = nullptr;
    scene.ForEachSystem<PhysicsWorld>([&](PhysicsWorld& w) {
        if (!named && w.settings_.name == name) named = &w;
        if (!first) first = &w;
    });
    if (named) return named;
    return name.empty() ? first : nullptr;
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    settings_.gravity = gravity;
    impl_->world.SetGravity(ToMeters(gravity, metersPerUnit()));
    // The solver leaves sleeping bodies alone, so without this a body at rest would hang where it
    // is under the new gravity.
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        b->SetAwake(true);
}

size_t PhysicsWorld::bodyCount() const {
    return size_t(impl_->world.GetBodyCount());
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::Register(RigidBody2D& rb) {
    if (rb.world_ == this) return;
    rb.world_ = this;
    rb.massDirty_ = true;
    bodies_.push_back(&rb);
    // A collider compares this counter with the value it last saw, so the change makes each one
    // look up its body again.
    ++bodiesChanged_;
}

void PhysicsWorld::Unregister(RigidBody2D& rb) {
    if (rb.body_) {
        // Its colliders lose their fixtures with the body; they find a body again on sync.
        for (b2Fixture* f = rb.body_->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = ColliderOf(f);
            c->fixtures_.clear();
            c->shapeKey_.clear();
            c->built_ = false;
            c->attached_ = nullptr;
        }
        // Must be read while the body still exists; SyncBody starts a new body with these values.
        // A driven body has no velocity of its own to keep.
        if (rb.type != RigidBody2D::Type::Driven) {
            rb.velocity_ = rb.velocity();
            rb.angularVelocity_ = rb.angularVelocity();
        }
        impl_->world.DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    std::erase(bodies_, &rb);
    // Colliders still hold this body in foundBody_; the raised counter makes them look it up again
    // before they use it.
    ++bodiesChanged_;
    rb.world_ = nullptr;
    rb.pendingTorque_ = 0;
}

void PhysicsWorld::Register(Collider2D& c) {
    if (c.world_ == this) return;
    c.world_ = this;
    // Contacts queued before an earlier exit carry the old number and are no longer delivered.
    ++c.generation_;
    // Any value other than the current one forces a body lookup on the first sync.
    c.bodiesSeen_ = bodiesChanged_ - 1;
    colliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider2D& c) {
    // Must run before attached_ is cleared, because DestroyFixtures uses it to mark the body's
    // mass as out of date.
    DropFixtures(c);
    c.attached_ = nullptr;
    std::erase(colliders_, &c);
    c.world_ = nullptr;
}

// Destroying a fixture ends its contacts through the listener, so the pair counts fall here and a
// rebuilt collider begins its contacts again.
void PhysicsWorld::DestroyFixtures(Collider2D& c) {
    for (b2Fixture* f : c.fixtures_)
        f->GetBody()->DestroyFixture(f);
    if (c.attached_ && !c.fixtures_.empty()) c.attached_->massDirty_ = true;
    c.fixtures_.clear();
    c.shapeKey_.clear();
    c.built_ = false;
}

// Fixtures go first: once the collider's own static body is destroyed, the pointers to them would
// dangle.
void PhysicsWorld::DropFixtures(Collider2D& c) {
    DestroyFixtures(c);
    if (c.ownBody_) {
        impl_->world.DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    }
}

// ---- sync ---------------------------------------------------------------------------------

void PhysicsWorld::Sync() {
    for (RigidBody2D* rb : bodies_)
        SyncBody(*rb);
    for (Collider2D* c : colliders_)
        SyncCollider(*c);
    for (RigidBody2D* rb : bodies_)
        if (rb->massDirty_ || rb->mass != rb->appliedMass_) ApplyMass(*rb);
}

void PhysicsWorld::SyncBody(RigidBody2D& rb) {
    const float m = metersPerUnit();
    const Node& node = rb.node();
    const Vec2 position = node.WorldPosition();
    const float rotation = node.WorldRotation();
    const bool driven = rb.type == RigidBody2D::Type::Driven;
    const b2BodyType type = B2Type(rb.type);
    if (!rb.body_) {
        b2BodyDef def;
        def.type = type;
        def.position = ToMeters(position, m);
        def.angle = rotation * kDeg2Rad;
        if (!driven) {
            def.linearVelocity = ToMeters(rb.velocity_, m);
            def.angularVelocity = rb.angularVelocity_ * kDeg2Rad;
        }
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.body_ = impl_->world.CreateBody(&def);
        // A new body has no shapes yet, so its mass waits for the last pass of Sync.
        rb.massDirty_ = true;
    } else if (position != rb.lastPosition_ || rotation != rb.lastRotation_ ||
               (driven && (rb.body_->GetPosition() != ToMeters(position, m) ||
                           rb.body_->GetAngle() != rotation * kDeg2Rad))) {
        // The game moved the node, or a solid contact pushed a driven body off it: teleport.
        rb.body_->SetTransform(ToMeters(position, m), rotation * kDeg2Rad);
        // A sleeping body would otherwise stay at the new place without falling or reacting.
        rb.body_->SetAwake(true);
    }
    // Kept to tell the game's moves from the simulation's: WriteBack stores the pose it has
    // written, so an unchanged node is not taken for a teleport.
    rb.lastPosition_ = position;
    rb.lastRotation_ = rotation;

    b2Body* b = rb.body_;
    if (b->GetType() != type) {
        b->SetType(type);
        // SetType recomputes the mass from the shapes, which overwrites the one ApplyMass had set.
        rb.massDirty_ = true;
    }
    const float gravityScale = driven ? 0.0f : rb.gravityScale;
    if (b->GetGravityScale() != gravityScale) b->SetGravityScale(gravityScale);
    if (b->GetLinearDamping() != rb.linearDamping) b->SetLinearDamping(rb.linearDamping);
    if (b->GetAngularDamping() != rb.angularDamping) b->SetAngularDamping(rb.angularDamping);
    // A driven body never moves by itself, so it would fall asleep and stop its contacts.
    if (b->IsSleepingAllowed() == driven) b->SetSleepingAllowed(!driven);
    // Pushes from solid contacts leave a velocity behind; cleared here, it does not carry the body
    // off in the coming step.
    if (driven) {
        if (b->GetLinearVelocity() != b2Vec2_zero) b->SetLinearVelocity(b2Vec2_zero);
        if (b->GetAngularVelocity() != 0) b->SetAngularVelocity(0);
    }
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
    const Node* bodyNode = nullptr;
    b2Body* body = ColliderBody(c, bodyNode);
    // The collider's body is not in this world, and ColliderBody has already dropped the fixtures.
    if (!body) return;

    int layer = c.layer;
    if (layer < 0 || layer >= PhysicsLayers::kCount) {
        c.WarnOnce("collider on " + c.node().name + " has layer " + std::to_string(layer) +
                   ", outside 0 to 15; using 0");
        layer = 0;
    }
    const b2Filter filter = FilterOf(c, layer);

    // For a collider on its own static body both nodes are the same, so only the scale enters the
    // frame.
    const ShapeFrame frame{ColliderToBody(c.node(), *bodyNode), metersPerUnit()};
    std::vector<float>& key = impl_->scratchKey; // reused: this runs for every collider every step
    // The frame and the shape's own settings together decide the geometry. While they compare
    // equal, the fixtures and their contacts are left alone, even as the body moves.
    key.assign({frame.toBody.a, frame.toBody.b, frame.toBody.c, frame.toBody.d, frame.toBody.tx,
                frame.toBody.ty});
    c.AppendShapeKey(key);
    if (!c.built_ || key != c.shapeKey_) {
        BuildFixtures(c, *body, frame, filter);
        c.shapeKey_ = key;
        // Set even when no shape came out, so an unusable collider is not built again until its
        // key changes.
        c.built_ = true;
        if (c.attached_) c.attached_->massDirty_ = true;
    }

    // Trigger and filter changes go onto the existing fixtures without a rebuild. The comparisons
    // matter because SetFilterData makes Box2D check the fixture's contacts again.
    for (b2Fixture* f : c.fixtures_) {
        if (f->IsSensor() != c.isTrigger) f->SetSensor(c.isTrigger);
        const b2Filter& now = f->GetFilterData();
        if (now.categoryBits != filter.categoryBits || now.maskBits != filter.maskBits)
            f->SetFilterData(filter);
    }
}

// Returns the body the fixtures belong on and sets bodyNode to its node, or returns null and
// leaves bodyNode alone. Also moves the collider over when that body has changed.
b2Body* PhysicsWorld::ColliderBody(Collider2D& c, const Node*& bodyNode) {
    // Which body a collider sits on changes only when bodies come or go.
    if (c.bodiesSeen_ != bodiesChanged_) {
        c.foundBody_ = c.node().GetComponentInParent<RigidBody2D>();
        c.bodiesSeen_ = bodiesChanged_;
    }
    RigidBody2D* rb = c.foundBody_;
    // A body component that is out of physics does not turn its colliders into static ones: they
    // leave physics with it. Only a body in another world is worth a warning.
    if (rb && (rb->world_ != this || !rb->body_)) {
        if (rb->world_ && rb->world_ != this)
            c.WarnOnce("collider on " + c.node().name + " and its body are in different worlds");
        DropFixtures(c);
        return nullptr;
    }
    if (c.attached_ != rb || (!rb && !c.ownBody_)) {
        // Runs while attached_ still names the old body, so that one gets its mass recomputed. It
        // also removes the static body of a collider that has now found a RigidBody2D.
        DropFixtures(c);
        c.attached_ = rb;
    }
    if (rb) {
        bodyNode = &rb->node();
        return rb->body_;
    }

    const float m = metersPerUnit();
    const Vec2 position = c.node().WorldPosition();
    const float rotation = c.node().WorldRotation();
    if (!c.ownBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToMeters(position, m);
        def.angle = rotation * kDeg2Rad;
        c.ownBody_ = impl_->world.CreateBody(&def);
    } else if (position != c.ownPosition_ || rotation != c.ownRotation_) {
        c.ownBody_->SetTransform(ToMeters(position, m), rotation * kDeg2Rad);
    }
    c.ownPosition_ = position;
    c.ownRotation_ = rotation;
    bodyNode = &c.node();
    return c.ownBody_;
}

void PhysicsWorld::BuildFixtures(Collider2D& c, b2Body& body, const ShapeFrame& frame,
                                 const b2Filter& filter) {
    ShapeSink sink;
    c.BuildShapes(frame, sink);
    // Shapes are matched by position in the list, so a different count or kind anywhere means a
    // full rebuild.
    bool inPlace = c.built_ && sink.shapes.size() == c.fixtures_.size();
    for (size_t i = 0; inPlace && i < sink.shapes.size(); ++i)
        inPlace = SameShapeKind(*sink.shapes[i], *c.fixtures_[i]->GetShape());
    if (inPlace) {
        // Reshaping in place keeps the contacts going: a growing creature does not begin
        // again what it already touches.
        for (size_t i = 0; i < sink.shapes.size(); ++i) {
            b2Shape* shape = c.fixtures_[i]->GetShape();
            if (shape->GetType() == b2Shape::e_circle)
                *static_cast<b2CircleShape*>(shape) = static_cast<b2CircleShape&>(*sink.shapes[i]);
            else
                *static_cast<b2PolygonShape*>(shape) =
                    static_cast<b2PolygonShape&>(*sink.shapes[i]);
        }
        // The same pose is set again because SetTransform recomputes the fixtures' bounds in the
        // broad phase; otherwise a grown shape would be looked up by its old size.
        body.SetTransform(body.GetPosition(), body.GetAngle()); // refreshes the bounds
        return;
    }
    DestroyFixtures(c);
    for (auto& shape : sink.shapes) {
        b2FixtureDef def;
        def.shape = shape.get();
        // With equal density everywhere, shapes weigh in by area; ApplyMass then scales the total
        // to the body's setting.
        def.density = 1;
        def.isSensor = c.isTrigger;
        def.filter = filter;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        // CreateFixture clones the shape, so the sink may free its own copy on return.
        c.fixtures_.push_back(body.CreateFixture(&def));
    }
}

// Sets the body's mass to the setting while keeping the shapes' centre, and scales the inertia by
// the same factor as the mass.
void PhysicsWorld::ApplyMass(RigidBody2D& rb) {
    rb.appliedMass_ = rb.mass;
    rb.massDirty_ = false;
    b2Body* b = rb.body_;
    if (!b) return;
    if (rb.type == RigidBody2D::Type::Dynamic) {
        float target = rb.mass;
        if (!(target > 0)) {
            Log::Warning("body of " + rb.node().name + " has mass " + std::to_string(rb.mass) +
                         "; using 1");
            target = 1;
        }
        // The shapes give the spin (inertia) its proportions; the mass is the setting.
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        float centreInertia = md.I - md.mass * b2Dot(md.center, md.center);
        // A body without shapes, or with chains only, has no mass to divide by.
        float k = md.mass > 0 ? target / md.mass : 0;
        md.mass = target;
        md.I = centreInertia > 1e-9f ? k * centreInertia + target * b2Dot(md.center, md.center) : 0;
        b->SetMassData(&md);
    }
    if (rb.pendingTorque_ != 0) {
        float m = metersPerUnit();
        // Torque holds length squared, hence the factor twice: at 0.01 metres per unit, 10000
        // becomes 1. It is cleared afterwards so that it acts once.
        b->ApplyTorque(rb.pendingTorque_ * m * m, true);
        rb.pendingTorque_ = 0;
    }
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::Step(const Time& time) {
    Sync();
    // With no time passing the simulation stands still, but node changes still reach Box2D and
    // waiting contacts are still delivered.
    if (time.deltaTime > 0) {
        impl_->world.Step(time.deltaTime, settings_.velocityIterations,
                          settings_.positionIterations);
        WriteBack();
    }
    Deliver();
}

void PhysicsWorld::WriteBack() {
    const float m = metersPerUnit();
    for (RigidBody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || !b->IsAwake()) continue;
        // Static and driven bodies follow their nodes, so nothing is written back for them.
        if (rb->type != RigidBody2D::Type::Dynamic && rb->type != RigidBody2D::Type::Kinematic)
            continue;
        Node& node = rb->node();
        node.SetWorldPosition(ToUnits(b->GetPosition(), m));
        // Node rotation is relative to the parent: a body at 90 degrees under a parent at 30 gets
        // 60.
        node.rotation =
            b->GetAngle() * kRad2Deg - (node.parent() ? node.parent()->WorldRotation() : 0);
        // Read back from the node, not taken from Box2D, so rounding on the way does not look like
        // a move by the game in the next SyncBody.
        rb->lastPosition_ = node.WorldPosition();
        rb->lastRotation_ = node.WorldRotation();
    }
}

void PhysicsWorld::ContactChanged(Collider2D& a, Collider2D& b, bool began) {
    Collider2D* lo = &a;
    Collider2D* hi = &b;
    // Box2D may report the pair either way round; ordering by serial gives serials 7 and 4 the one
    // key (4, 7).
    if (lo->serial_ > hi->serial_) std::swap(lo, hi);
    auto key = std::make_pair(lo->serial_, hi->serial_);
    if (began) {
        // Only the rise from 0 to 1 is news: a circle that meets three edges of a cave wall counts
        // to 3 but queues one event.
        if (impl_->touching[key]++ == 0)
            impl_->queued.push_back({lo, hi, lo->generation_, hi->generation_});
        return;
    }
    auto it = impl_->touching.find(key);
    // Leaving an edge while others still touch only lowers the count. An event already queued
    // stays, so a touch that begins and ends within one step is still delivered.
    if (it != impl_->touching.end() && --it->second <= 0) impl_->touching.erase(it);
}

bool PhysicsWorld::Live(const Collider2D& c, uint32_t generation) const {
    return c.world_ == this && c.generation_ == generation && c.node().ActiveInHierarchy();
}

void PhysicsWorld::Deliver() {
    if (impl_->queued.empty()) return;
    // Taken out of the member first, so contacts queued while handlers run wait for the next
    // delivery and do not disturb this loop.
    auto batch = std::move(impl_->queued);
    impl_->queued.clear();
    // Sorting by serial makes the order of events independent of the order in which Box2D found
    // the contacts.
    std::stable_sort(batch.begin(), batch.end(), [](const Impl::Queued& x, const Impl::Queued& y) {
        return std::make_pair(x.a->serial_, x.b->serial_) <
               std::make_pair(y.a->serial_, y.b->serial_);
    });
    // Handlers may deactivate either side of a later contact (or this one's other side).
    for (const auto& q : batch) {
        if (!Live(*q.a, q.generationA) || !Live(*q.b, q.generationB)) continue;
        q.a->contactBegan.Raise(*q.b);
        if (!Live(*q.a, q.generationA) || !Live(*q.b, q.generationB)) continue;
        q.b->contactBegan.Raise(*q.a);
    }
}

// ---- queries ------------------------------------------------------------------------------

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 point, float radius,
                                                        uint32_t layerMask) {
    Sync();
    const float m = metersPerUnit();
    b2CircleShape circle;
    circle.m_radius = std::max(0.0f, radius) * m;
    const b2Transform xf(ToMeters(point, m), b2Rot(0));
    b2AABB bounds;
    circle.ComputeAABB(&bounds, xf, 0);

    struct Query final : b2QueryCallback {
        const b2CircleShape* circle;
        b2Transform xf;
        b2AABB bounds;
        uint32_t mask;
        std::vector<Collider2D*> found;
        std::vector<const b2Fixture*> tested; // a chain is reported once per edge near the circle
        bool ReportFixture(b2Fixture* f) override {
            if (!(f->GetFilterData().categoryBits & mask)) return true;
            // Returning true keeps the query going; false would end it for all remaining fixtures.
            if (std::find(tested.begin(), tested.end(), f) != tested.end()) return true;
            tested.push_back(f);
            Collider2D* c = ColliderOf(f);
            // A collider may own several fixtures, such as one chain per path; one overlap is
            // enough.
            if (std::find(found.begin(), found.end(), c) != found.end()) return true;
            // The tree only knows enlarged bounds: test the shape itself, child by child.
            const b2Shape* shape = f->GetShape();
            for (int32 i = 0, n = shape->GetChildCount(); i < n; ++i)
                if (b2TestOverlap(f->GetAABB(i), bounds) &&
                    b2TestOverlap(circle, 0, shape, i, xf, f->GetBody()->GetTransform())) {
                    found.push_back(c);
                    break;
                }
            return true;
        }
    };
    Query query;
    query.circle = &circle;
    query.xf = xf;
    query.bounds = bounds;
    query.mask = layerMask;
    impl_->world.QueryAABB(&query, bounds);
    std::sort(query.found.begin(), query.found.end(),
              [](const Collider2D* x, const Collider2D* y) { return x->serial_ < y->serial_; });
    // A member of a local object is not moved on return by itself; without the move the vector
    // would be copied.
    return std::move(query.found);
}

// Gives the overlapping collider with the lowest serial, which need not be the nearest.
Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
    auto all = OverlapCircleAll(point, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::optional<RayHit2D> PhysicsWorld::RayCast(Vec2 origin, Vec2 direction, float maxDistance,
                                              uint32_t layerMask) {
    Sync();
    const Vec2 d = direction.Normalized();
    // Also turns away a NaN distance. The direction's length plays no part, as maxDistance alone
    // sets the reach.
    if (!(maxDistance > 0) || d == Vec2{}) return std::nullopt;
    const float m = metersPerUnit();
    b2RayCastInput input;
    input.p1 = ToMeters(origin, m);
    input.p2 = ToMeters(origin + d * maxDistance, m);
    input.maxFraction = 1;

    // Every shape whose bounds meet the segment's, each child cast on its own: Box2D's own ray
    // cast takes chain edges as one-sided, and walls must stop rays from both sides.
    struct Ray final : b2QueryCallback {
        b2RayCastInput input;
        b2AABB bounds;
        uint32_t mask;
        // Above the largest possible fraction of 1, so the first hit always replaces it and the
        // tie check below does not run while hit is still null.
        float best = 2;
        b2Vec2 normal{0, 0};
        Collider2D* hit = nullptr;
        std::vector<const b2Fixture*> tested;
        bool ReportFixture(b2Fixture* f) override {
            if (!(f->GetFilterData().categoryBits & mask)) return true;
            if (std::find(tested.begin(), tested.end(), f) != tested.end()) return true;
            tested.push_back(f);
            const b2Shape* shape = f->GetShape();
            for (int32 i = 0, n = shape->GetChildCount(); i < n; ++i)
                if (b2TestOverlap(f->GetAABB(i), bounds)) Cast(*f, i);
            return true;
        }
        void Cast(b2Fixture& f, int32 child) {
            b2RayCastOutput out;
            bool ok;
            if (f.GetShape()->GetType() == b2Shape::e_chain) {
                b2EdgeShape edge;
                // Builds a temporary edge from the chain, so clearing its one-sided flag leaves
                // the chain's collisions as they are.
                static_cast<const b2ChainShape*>(f.GetShape())->GetChildEdge(&edge, child);
                edge.m_oneSided = false;
                // An edge has a single child, hence index 0 and not the chain's.
                ok = edge.RayCast(&out, input, f.GetBody()->GetTransform(), 0);
            } else {
                ok = f.RayCast(&out, input, child);
            }
            if (!ok) return;
            Collider2D* c = ColliderOf(&f);
            // Ties go to the older collider, whatever order the tree reports them in.
            if (out.fraction < best || (out.fraction == best && c->serial() < hit->serial())) {
                best = out.fraction;
                normal = out.normal;
                hit = c;
            }
        }
    };
    Ray ray;
    ray.input = input;
    // The box around the segment also takes in shapes beside a slanted ray; Cast sorts those out.
    ray.bounds.lowerBound = b2Min(input.p1, input.p2);
    ray.bounds.upperBound = b2Max(input.p1, input.p2);
    ray.mask = layerMask;
    impl_->world.QueryAABB(&ray, ray.bounds);
    if (!ray.hit) return std::nullopt;
    RayHit2D hit;
    hit.collider = ray.hit;
    hit.fraction = ray.best;
    // The fraction is a share of the whole segment: 0.25 of a maxDistance of 8 is 2 units.
    hit.distance = ray.best * maxDistance;
    hit.point = origin + d * hit.distance;
    // A normal is a direction of length 1, so it needs no conversion from metres.
    hit.normal = {ray.normal.x, ray.normal.y};
    return hit;
}

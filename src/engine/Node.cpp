/*
 * Keeps the node tree, its active state, its transforms and its routines. children_ owns the child
 * nodes and childViews_ lists the same nodes in the same order for callers. Activity is cached per
 * node and pushed down the tree on a change, whereas world transforms are computed on request by
 * walking up the parents.
 */
#include "engine/Node.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"

#include <algorithm>
#include <cmath>

Scene& Component::scene() const { return node_->scene(); }
Engine& Component::engine() const { return node_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }
const Input& Component::input() const { return engine().input(); }
bool Component::isActive() const { return node_ && node_->ActiveInHierarchy(); }

Node::Node(Scene& scene, Node* parent, std::string n)
    : name(std::move(n)), scene_(&scene), parent_(parent),
      activeInHierarchy_(parent ? parent->activeInHierarchy_ : true) {}

Node::~Node() {
    // The scene's list shares these states and their owner pointer refers to this node, so they
    // must be finished before it goes.
    for (auto& r : routines_) r->Stop();
}

Node* Node::FindChild(const std::string& childName) const {
    for (auto* c : childViews_)
        if (c->name == childName) return c;
    return nullptr;
}

Node& Node::CreateChild(std::string childName) {
    auto child = std::unique_ptr<Node>(new Node(*scene_, this, std::move(childName)));
    Node& ref = *child;
    children_.push_back(std::move(child));
    childViews_.push_back(&ref);
    return ref;
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before Register, so the component can already reach its node and scene
    // there.
    raw->node_ = this;
    components_.push_back(std::move(c));
    scene_->Register(raw);
}

void Node::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_->NoteFlip(*this);
    if (!now) StopAllRoutines();
    // Index loops: handlers may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (now) {
            scene_->Wake(c);
        } else if (c->enabledCalled_) {
            // Cleared before the call, so a handler that changes the active state again cannot
            // cause a second OnDisable for the same enable.
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        if (activeInHierarchy_ != now) return; // a handler flipped us back
    }
    for (size_t i = 0; i < childViews_.size(); ++i) childViews_[i]->RefreshActive(now);
}

Affine2 Node::LocalMatrix() const {
    // The cached sine and cosine start out valid for rotation 0 and are recomputed only when
    // rotation differs.
    if (rotation != turnOf_) {
        float r = rotation * kDeg2Rad;
        turnCos_ = std::cos(r);
        turnSin_ = std::sin(r);
        turnOf_ = rotation;
    }
    // As Affine2::TRS builds it.
    return {turnCos_ * scale.x, -turnSin_ * scale.y, turnSin_ * scale.x, turnCos_ * scale.y,
            position.x, position.y};
}

Affine2 Node::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Each parent multiplies from the left, so a point passes through the node's own transform
    // first.
    for (const Node* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

Vec2 Node::WorldPosition() const {
    if (!parent_) return position.xy();
    // A node's own rotation and scale do not move its origin, so only the parent's matrix is
    // needed.
    return parent_->WorldMatrix().Apply(position.xy());
}

void Node::SetWorldPosition(Vec2 world) {
    Vec2 local = parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world;
    position.x = local.x;
    position.y = local.y;
}

float Node::WorldRotation() const {
    float r = rotation;
    for (const Node* p = parent_; p; p = p->parent_) r += p->rotation;
    return r;
}

Vec2 Node::LossyScale() const {
    // Multiplies the scales per axis and ignores rotation, so it is inexact under turned, unevenly
    // scaled parents.
    Vec2 s{scale.x, scale.y};
    for (const Node* p = parent_; p; p = p->parent_) {
        s.x *= p->scale.x;
        s.y *= p->scale.y;
    }
    return s;
}

RoutineHandle Node::StartRoutine(Routine routine) {
    if (!activeInHierarchy_) {
        Log::Warning("cannot start a routine on inactive object " + name);
        return {};
    }
    if (!routine.valid()) return {};
    auto state = std::make_shared<RoutineState>();
    state->owner = this;
    state->leaf = routine.handle();
    // Set before the first step, because the awaiters find the state through the promise.
    routine.handle().promise().state = state.get();
    state->root = std::move(routine);
    routines_.push_back(state);
    scene_->routines_.push_back(state);
    RoutineHandle handle{state};
    state->Resume(scene_->engine().time().frameCount);
    // The first step may already have ended the routine, in which case it is dropped here.
    std::erase_if(routines_, [](auto& r) { return r->finished; });
    return handle;
}

void Node::StopAllRoutines() {
    // The list is emptied first, since Stop can destroy coroutine frames, whose destructors may
    // run code that comes back to this node.
    auto routines = std::move(routines_);
    routines_.clear();
    for (auto& r : routines) r->Stop();
}

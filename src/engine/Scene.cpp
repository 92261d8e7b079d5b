#include "engine/Scene.hpp"

#include "engine/Engine.hpp"
#include "engine/Time.hpp"

#include <algorithm>

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex),
      root_(new Node(*this, nullptr, "root")) {}

Scene::~Scene() {
    // Routines first, while everything they point at is still alive.
    for (auto& r : routines_)
        r->Stop();
    routines_.clear();
    graveyard_.clear();
    root_.reset();
    components_.clear();
    updaters_.clear();
    activeUpdaters_.clear();
}

Node& Scene::CreateNode(std::string name) {
    return root_->CreateChild(std::move(name));
}

Scene::BuildScope::~BuildScope() {
    if (--scene_.buildDepth_ == 0) scene_.FlushPending();
}

size_t Scene::NextTypeId() {
    static size_t next = 0;
    return next++;
}

namespace {
// Longer than this, the turns are dropped and every list looks at all of its members again.
constexpr size_t kMaxFlips = 4096;
} // namespace

void Scene::RefreshActiveList(TypeList& list) const {
    const uint64_t flipsEnd = flipsBase_ + flips_.size();
    if (list.structureSeen == structureVersion_ && list.flipsSeen >= flipsBase_) {
        // The same members: only those on nodes turned on or off since can have moved. The
        // active ones stay in creation order, as the members are.
        for (size_t i = size_t(list.flipsSeen - flipsBase_); i < flips_.size(); ++i) {
            Component* c = flips_[i];
            if (!list.matches(c)) continue;
            auto at = std::lower_bound(
                list.active.begin(), list.active.end(), c,
                [](const Component* a, const Component* b) { return a->order_ < b->order_; });
            const bool listed = at != list.active.end() && *at == c;
            const bool active = c->node_->ActiveInHierarchy();
            if (active && !listed)
                list.active.insert(at, c);
            else if (!active && listed)
                list.active.erase(at);
        }
    } else {
        list.active.clear();
        for (Component* c : list.items)
            if (c && c->node_->ActiveInHierarchy()) list.active.push_back(c);
    }
    list.structureSeen = structureVersion_;
    list.flipsSeen = flipsEnd;
    list.activeVersion = activityVersion_;
}

void Scene::NoteFlip(const Node& node) {
    ++activityVersion_;
    if (flips_.size() + node.components_.size() > kMaxFlips) {
        flipsBase_ += flips_.size();
        flips_.clear();
    }
    for (const auto& c : node.components_)
        flips_.push_back(c.get());
}

// Members came or went: every list looks at all of its members again, and the turns noted so
// far (some perhaps of components now gone) are dropped.
void Scene::StructureChanged() {
    ++structureVersion_;
    flipsBase_ += flips_.size();
    flips_.clear();
}

void Scene::AddToTypeLists(Component* c) {
    ++activityVersion_;
    StructureChanged();
    for (auto& list : typeLists_)
        if (list && list->matches(c)) list->items.push_back(c);
}

// now: compact at once (no walk is under way); otherwise leave a hole until the frame ends.
void Scene::RemoveFromTypeLists(Component* c, bool now) {
    ++activityVersion_;
    StructureChanged();
    for (auto& list : typeLists_) {
        if (!list || !list->matches(c)) continue;
        if (now)
            std::erase(list->items, c);
        else {
            std::replace(list->items.begin(), list->items.end(), c, (Component*)nullptr);
            typeListHoles_ = true;
        }
    }
}

void Scene::Register(Component* c) {
    c->order_ = nextOrder_++;
    components_.push_back(c);
    if (c->ticks_) updaters_.push_back(c);
    AddToTypeLists(c);
    if (!c->node_->ActiveInHierarchy()) return; // wakes when first activated
    if (building())
        pending_.push_back(c);
    else
        Wake(c);
}

void Scene::Wake(Component* c) {
    if (building()) {
        if (std::find(pending_.begin(), pending_.end(), c) == pending_.end()) pending_.push_back(c);
        return;
    }
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!c->node_->ActiveInHierarchy()) return;
    }
    if (!c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void Scene::FlushPending() {
    // Wake in creation order; waking may add more.
    while (!pending_.empty()) {
        auto batch = std::move(pending_);
        pending_.clear();
        std::sort(batch.begin(), batch.end(),
                  [](Component* a, Component* b) { return a->order_ < b->order_; });
        for (auto* c : batch)
            if (c->node_->ActiveInHierarchy()) Wake(c);
    }
}

void Scene::Destroy(Node& node) {
    node.SetActive(false);
    Node* parent = node.parent_;
    if (!parent) return; // the root stays
    auto& kids = parent->children_;
    auto it = std::find_if(kids.begin(), kids.end(), [&](auto& p) { return p.get() == &node; });
    if (it == kids.end()) return;
    std::erase(parent->childViews_, &node);
    // Unregister the subtree's components now so nothing finds them.
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components_) {
            std::replace(components_.begin(), components_.end(), c.get(), (Component*)nullptr);
            if (c->ticks_) {
                std::replace(updaters_.begin(), updaters_.end(), c.get(), (Component*)nullptr);
                updaterHoles_ = true;
            }
            std::erase(pending_, c.get());
            RemoveFromTypeLists(c.get(), false);
        }
        for (auto* k : n->childViews_)
            stack.push_back(k);
    }
    graveyard_.push_back(std::move(*it));
    kids.erase(it);
}

void Scene::DontDestroyOnLoad(Node& node) {
    Scene& target = engine_->persistent();
    if (&target == this || node.parent_ != root_.get()) return;
    auto& kids = root_->children_;
    auto it = std::find_if(kids.begin(), kids.end(), [&](auto& p) { return p.get() == &node; });
    if (it == kids.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    kids.erase(it);
    std::erase(root_->childViews_, &node);

    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->scene_ = &target;
        for (auto& c : n->components_) {
            std::erase(components_, c.get());
            if (c->ticks_) { // a hole: a walk under way keeps its places
                std::replace(updaters_.begin(), updaters_.end(), c.get(), (Component*)nullptr);
                updaterHoles_ = true;
                target.updaters_.push_back(c.get());
            }
            std::erase(pending_, c.get());
            RemoveFromTypeLists(c.get(), false);
            c->order_ = target.nextOrder_++;
            target.components_.push_back(c.get());
            target.AddToTypeLists(c.get());
        }
        for (auto& r : n->routines_) {
            std::erase(routines_, r);
            target.routines_.push_back(r);
        }
        for (auto* k : n->childViews_)
            stack.push_back(k);
    }
    owned->parent_ = target.root_.get();
    target.root_->childViews_.push_back(owned.get());
    target.root_->children_.push_back(std::move(owned));
}

void Scene::Tick(Component* c) {
    if (!c || !c->awoken_ || !c->node_->ActiveInHierarchy()) return;
    if (!c->started_) {
        c->started_ = true;
        c->Start();
        if (!c->node_->ActiveInHierarchy()) return;
    }
    c->Update();
}

void Scene::RefreshActiveUpdaters() {
    activeUpdaters_.clear();
    for (size_t i = 0; i < updaters_.size(); ++i)
        if (Component* c = updaters_[i]; c && c->node_->ActiveInHierarchy())
            activeUpdaters_.push_back({c, i});
    activeUpdatersVersion_ = activityVersion_;
}

// Visits, in creation order, every component with a Start or an Update that is active at its
// turn, as a walk over all of them would. While nothing comes, goes or turns on or off, the list
// of the active ones is that walk; once something does, the walk goes on over all of them from
// there. Components added during the walk wait for the next frame.
void Scene::UpdateComponents() {
    FlushPending();
    if (activeUpdatersVersion_ != activityVersion_) RefreshActiveUpdaters();
    const uint64_t version = activityVersion_;
    const size_t count = updaters_.size();
    size_t next = 0; // where a walk over all of them goes on
    for (size_t i = 0, n = activeUpdaters_.size(); i < n && activityVersion_ == version; ++i) {
        next = activeUpdaters_[i].index + 1;
        Tick(activeUpdaters_[i].component);
    }
    if (activityVersion_ != version)
        for (size_t i = next; i < count; ++i)
            Tick(updaters_[i]);
}

void Scene::ResumeRoutines(const Time& time) {
    const uint64_t frame = time.frameCount;
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        auto s = routines_[i]; // keep alive through its own step
        if (s->finished || s->lastFrame == frame) continue;
        bool ready = false;
        switch (s->wait) {
        case WaitKind::Seconds:
            s->remaining -= time.deltaTime;
            ready = s->remaining <= 1e-6;
            break;
        case WaitKind::RealSeconds:
            s->remaining -= time.unscaledDeltaTime;
            ready = s->remaining <= 1e-6;
            break;
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::Until:
            ready = s->until && (*s->until)();
            break;
        case WaitKind::None:
            break;
        }
        if (ready && !s->finished) s->Resume(frame);
    }
    std::erase_if(routines_, [](auto& r) { return r->finished; });
}

void Scene::FreeDestroyed() {
    graveyard_.clear();
    if (updaterHoles_) {
        std::erase(updaters_, nullptr);
        activeUpdatersVersion_ = ~uint64_t(0); // the places moved
        updaterHoles_ = false;
    }
    if (typeListHoles_) {
        for (auto& list : typeLists_)
            if (list) std::erase(list->items, nullptr);
        typeListHoles_ = false;
    }
}

void Scene::Step(const Time& time) {
    FlushPending();
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->Step(time);
    UpdateComponents();
    ResumeRoutines(time);
    FreeDestroyed();
}

#pragma once
// Scene: owns a tree of nodes, their components in creation order, the routines they run
// and the scene's systems (physics). One Step is one frame of game logic.

#include "engine/Event.hpp"
#include "engine/Node.hpp"

#include <memory>
#include <string>
#include <vector>

class Engine;
struct Time;

// A per-scene service stepped at the start of every frame (physics and its contacts).
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void Step(const Time& time) {}
};

class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The window lost focus or the app went to the background; handlers end with the scene.
    Event focusLost;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // A new top-level node.
    Node& CreateNode(std::string name);
    Node& root() const { return *root_; }
    // Deactivates the node now and frees it at the end of the frame.
    void Destroy(Node& node);
    // Moves a top-level node (and everything under it) into the engine's persistent scene.
    void DontDestroyOnLoad(Node& node);

    // The first component of a type on an active node, in creation order.
    template <typename T> T* Find() const {
        for (Component* c : ListOf<T>())
            if (c && c->node_->ActiveInHierarchy()) return static_cast<T*>(c);
        return nullptr;
    }
    template <typename T> T* FindIncludingInactive() const {
        for (Component* c : ListOf<T>())
            if (c) return static_cast<T*>(c);
        return nullptr;
    }
    // Components of the type on active nodes, in creation order. Ones added or activated during
    // the walk are not visited; ones deactivated before their turn are skipped.
    template <typename T, typename F> void ForEachActive(F&& f) const {
        ListOf<T>(); // made, if it was not yet
        TypeList& list = *typeLists_[TypeId<T>()];
        if (list.activeVersion != activityVersion_) RefreshActiveList(list);
        const std::vector<Component*>& active = list.active;
        for (size_t i = 0, n = active.size(); i < n && i < active.size(); ++i) {
            Component* c = active[i];
            if (c->node_->ActiveInHierarchy()) f(*static_cast<T*>(c));
        }
    }

    template <typename T, typename... Args> T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }
    // Asked for by every text each frame: the answer is kept until another system is added.
    template <typename T> T* GetSystem() const {
        const size_t id = TypeId<T>();
        if (id < foundSystems_.size() && foundSystems_[id].systemCount == systems_.size())
            return static_cast<T*>(foundSystems_[id].system);
        T* found = nullptr;
        for (auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        if (id >= foundSystems_.size()) foundSystems_.resize(id + 1);
        foundSystems_[id] = {found, systems_.size()};
        return found;
    }
    // Every system of the type, in the order they were added.
    template <typename T, typename F> void ForEachSystem(F&& f) const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) f(*t);
    }

    // While a build scope is open, new components wait to wake until it closes, so a
    // whole tree is complete before any Awake runs.
    class BuildScope {
      public:
        explicit BuildScope(Scene& s) : scene_(s) { ++scene_.buildDepth_; }
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Scene& scene_;
    };
    bool building() const { return buildDepth_ > 0; }

    // One frame: systems, Start/Update in creation order, routines, cleanup.
    void Step(const Time& time);
    void UpdateComponents();
    void ResumeRoutines(const Time& time);
    size_t componentCount() const { return components_.size(); }
    size_t routineCount() const { return routines_.size(); }

  private:
    friend class Node;
    // Every component of one type, in creation order, kept from the first time the type is
    // asked for, so finding a type never scans the whole scene.
    struct TypeList {
        bool (*matches)(const Component*);
        std::vector<Component*> items; // null where one was destroyed, until the frame ends
        // Those on active nodes as of activeVersion: pooled objects waiting inactive cost a
        // walk nothing while nothing turns on or off.
        std::vector<Component*> active;
        uint64_t activeVersion = ~uint64_t(0);
        // What active was brought up to: the membership as of structureSeen, and the turns on
        // or off before flipsSeen.
        uint64_t structureSeen = ~uint64_t(0);
        uint64_t flipsSeen = 0;
    };
    void RefreshActiveList(TypeList& list) const;
    // A node turned on or off: its components may join or leave the active lists.
    void NoteFlip(const Node& node);
    void StructureChanged();
    static size_t NextTypeId();
    template <typename T> static size_t TypeId() {
        static const size_t id = NextTypeId();
        return id;
    }
    template <typename T> const std::vector<Component*>& ListOf() const {
        const size_t id = TypeId<T>();
        if (id >= typeLists_.size()) typeLists_.resize(id + 1);
        std::unique_ptr<TypeList>& list = typeLists_[id];
        if (!list) {
            list = std::make_unique<TypeList>();
            list->matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            for (Component* c : components_)
                if (c && list->matches(c)) list->items.push_back(c);
        }
        return list->items;
    }
    void AddToTypeLists(Component* c);
    void RemoveFromTypeLists(Component* c, bool now);
    void Register(Component* c);
    void Wake(Component* c);
    void FlushPending();
    void FreeDestroyed();

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    uint64_t nextOrder_ = 0;
    std::vector<std::unique_ptr<SceneSystem>> systems_; // outlive the nodes
    struct FoundSystem {
        void* system = nullptr; // the T* GetSystem<T> found, by TypeId
        size_t systemCount = ~size_t(0);
    };
    mutable std::vector<FoundSystem> foundSystems_;
    std::unique_ptr<Node> root_;
    std::vector<Component*> components_;
    // Those with a Start or an Update, in creation order (null where one was destroyed, until
    // the frame ends), and the ones on active nodes as of activeUpdatersVersion_, each with its
    // place in updaters_.
    struct ActiveUpdater {
        Component* component;
        size_t index;
    };
    void RefreshActiveUpdaters();
    void Tick(Component* c);
    std::vector<Component*> updaters_;
    std::vector<ActiveUpdater> activeUpdaters_;
    uint64_t activeUpdatersVersion_ = ~uint64_t(0);
    bool updaterHoles_ = false;
    mutable std::vector<std::unique_ptr<TypeList>> typeLists_; // by TypeId
    bool typeListHoles_ = false;
    uint64_t activityVersion_ = 0; // raised whenever a component comes, goes or turns on or off
    // The components of every node turned on or off since the last change of which components
    // the type lists hold (structureVersion_); flips_[0] is turn number flipsBase_. A type list
    // catches up on these instead of looking at every member again.
    uint64_t structureVersion_ = 0;
    std::vector<Component*> flips_;
    uint64_t flipsBase_ = 0;
    std::vector<Component*> pending_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    int buildDepth_ = 0;
};

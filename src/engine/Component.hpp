#pragma once
// Component: behaviour attached to a node. The scene calls Awake once (when the node is
// first active), OnEnable/OnDisable as the node turns on and off, Start before the first
// Update, and Update once per frame while the node is active.

#include <cstdint>
#include <type_traits>

class Node;
class Scene;
class Engine;
struct Time;
class Input;

class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}

    Node& node() const { return *node_; }
    Scene& scene() const;
    Engine& engine() const;
    const Time& time() const;
    const Input& input() const;
    bool isActive() const; // the node is active in the hierarchy

  private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    uint64_t order_ = 0; // creation order in the scene
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool ticks_ = true; // has a Start or an Update of its own: the frame's walk visits it
};

// Whether a component type has a Start or an Update of its own (or from a base between it and
// Component); the others are left out of the frame's walk.
template <typename T>
constexpr bool kComponentTicks = !std::is_same_v<decltype(&T::Update), void (Component::*)()> ||
                                 !std::is_same_v<decltype(&T::Start), void (Component::*)()>;

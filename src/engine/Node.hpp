#pragma once
// Node: one object of a scene's tree, with a local transform, an active flag, components
// and the routines it owns.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Transform2D.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class Scene;

class Node {
  public:
    std::string name;
    Vec3 position;       // local, relative to the parent
    float rotation = 0;  // degrees about the screen axis, counter-clockwise
    Vec3 scale{1, 1, 1}; // local, per axis

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    Scene& scene() const { return *scene_; }
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return childViews_; }
    Node* FirstChild() const { return childViews_.empty() ? nullptr : childViews_.front(); }
    Node* FindChild(const std::string& childName) const; // direct child by name
    Node& CreateChild(std::string childName);

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    float WorldRotation() const;
    Vec2 LossyScale() const;

    template <typename T, typename... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        static_cast<Component&>(ref).ticks_ = kComponentTicks<T>;
        Attach(std::move(c));
        return ref;
    }
    template <typename T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This node first, then its ancestors.
    template <typename T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    // This node and its descendants, depth first; inactive ones only when asked.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Starts a routine owned by this node; its first step runs now. An inactive node
    // cannot start routines (a warning is logged and an empty handle returned).
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

  private:
    friend class Scene;
    Node(Scene& scene, Node* parent, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : childViews_)
            child->CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Node* parent_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<Node*> childViews_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // The turn's sine and cosine for the last rotation asked about: most nodes keep theirs.
    mutable float turnOf_ = 0, turnCos_ = 1, turnSin_ = 0;
};

#pragma once
// Templates: a scene's named builders of node trees ("Enemy", "Bit", "ScoreText" ...). Pools are
// filled from them at setup; nothing is created during play, and a debug build asserts when a
// template is instantiated once play has begun. Each scene has its own: a scene built beside
// another (a scene file checked while the game runs) neither sees nor replaces its builders.

#include "engine/Scene.hpp"

#include <functional>
#include <map>
#include <string>

class Node;

class Templates : public SceneSystem {
  public:
    using Builder = std::function<void(Node& root)>;

    explicit Templates(Scene& scene) : scene_(&scene) {}
    // The scene's templates, made on first use.
    static Templates& Of(Scene& scene);

    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const;
    // A new node under parent (or at the top of the scene) built by the template; it wakes
    // once the whole tree is built. Null, with an error logged, for an unknown name.
    Node* Instantiate(const std::string& name, Node* parent = nullptr);
    // Set once the scene's setup is over; instantiating afterwards is a bug.
    void SetPlayStarted(bool started) { playStarted_ = started; }
    bool playStarted() const { return playStarted_; }

  private:
    Scene* scene_;
    std::map<std::string, Builder> builders_;
    bool playStarted_ = false;
};

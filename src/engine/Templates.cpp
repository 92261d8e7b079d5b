/*
 * Keeps a map from names to builder functions for one scene and runs a builder on a freshly
 * created node. Instantiate looks the name up before it creates anything, so an unknown name
 * leaves the scene unchanged.
 */
#include "engine/Templates.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"

#include <cassert>

Templates& Templates::Of(Scene& scene) {
    if (auto* templates = scene.GetSystem<Templates>()) return *templates;
    return scene.AddSystem<Templates>(scene);
}

void Templates::Register(const std::string& name, Builder builder) {
    // A second registration under the same name replaces the first.
    builders_[name] = std::move(builder);
}

bool Templates::Has(const std::string& name) const {
    return builders_.count(name) > 0;
}

Node* Templates::Instantiate(const std::string& name, Node* parent) {
#ifdef BITCAVE_DEBUG
    assert(!playStarted_ && "templates are instantiated at setup only");
#endif
    if (playStarted_) Log::Warning("template instantiated during play: " + name);
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("no template named " + name);
        return nullptr;
    }
    // Held until the return, so it spans both the root's creation and the builder's run.
    Scene::BuildScope scope(*scene_);
    Node& root = parent ? parent->CreateChild(name) : scene_->CreateNode(name);
    it->second(root);
    return &root;
}

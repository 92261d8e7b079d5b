#include "engine/Templates.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"

#include <cassert>
#include <map>

namespace {
std::map<std::string, Templates::Builder>& Registry() {
    static std::map<std::string, Templates::Builder> registry;
    return registry;
}
bool playStarted = false;
} // namespace

namespace Templates {
void Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool Has(const std::string& name) { return Registry().count(name) > 0; }

Node* Instantiate(const std::string& name, Scene& scene, Node* parent) {
#ifdef BITCAVE_DEBUG
    assert(!playStarted && "templates are instantiated at setup only");
#endif
    if (playStarted) Log::Warning("template instantiated during play: " + name);
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("no template named " + name);
        return nullptr;
    }
    Scene::BuildScope scope(scene);
    Node& root = parent ? parent->CreateChild(name) : scene.CreateNode(name);
    it->second(root);
    return &root;
}

void SetPlayStarted(bool started) { playStarted = started; }
void Clear() {
    Registry().clear();
    playStarted = false;
}
} // namespace Templates

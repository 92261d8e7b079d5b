#pragma once
// Templates: named builders of node trees ("Enemy", "Bit", "ScoreText" ...). Pools are
// filled from them at setup; nothing is created during play, and a debug build asserts
// when a template is instantiated once play has begun.

#include <functional>
#include <string>

class Node;
class Scene;

namespace Templates {
using Builder = std::function<void(Node& root)>;
void Register(const std::string& name, Builder builder);
bool Has(const std::string& name);
// A new node under parent (or at the top of the scene) built by the template; it wakes
// once the whole tree is built. Null, with an error logged, for an unknown name.
Node* Instantiate(const std::string& name, Scene& scene, Node* parent = nullptr);
// Set once the scene's setup is over; instantiating afterwards is a bug.
void SetPlayStarted(bool started);
void Clear(); // tests
} // namespace Templates

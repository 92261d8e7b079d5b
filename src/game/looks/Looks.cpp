/*
 * Turns a look's description into nodes under a creature's body. A caller picks the look by name
 * or directly, the scene's LookBook supplies the materials, and BuildLook works in three passes:
 * nodes and sprites, then components, then switching off inactive parts. Components come after the
 * nodes because they may point at nodes of other parts. A LookPart beside each sprite records the
 * role its shared material came from. The Crunch template for mouths is registered here too.
 */
#include "game/looks/Looks.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Templates.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/looks/CatEnemy.hpp"
#include "game/looks/CubePlayer.hpp"
#include "game/looks/Glitch.hpp"
#include "game/looks/LookData.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/looks/Mouth.hpp"
#include "game/looks/RobotEnemyEye.hpp"
#include "game/looks/SpikeParent.hpp"
#include "game/looks/Tentacle.hpp"

#include <cmath>
#include <map>

namespace {
// Searches depth first without testing root itself. A child's whole subtree comes before its next
// sibling, so among duplicate names the first in that order wins.
Node* FindInTree(Node& root, const std::string& name) {
    for (Node* child : root.children()) {
        if (child->name == name) return child;
        if (Node* found = FindInTree(*child, name)) return found;
    }
    return nullptr;
}

// Gives null after the warning, so a look lacking the part still builds. Repeated parts carry a
// number: leftEye with count 2 becomes leftEye0 and leftEye1, and is not found as leftEye.
Node* FindPartNode(Node& root, const char* name, const char* component) {
    Node* found = FindInTree(root, name);
    if (!found) Log::Warning(std::string(component) + " finds no part named " + name);
    return found;
}

// T must derive from S, as only that settings base is overwritten. When the variant holds another
// type or nothing, T keeps its defaults.
template <class T, class S> T& AddWithSettings(Node& node, const PartSpec& part) {
    T& component = node.AddComponent<T>();
    if (auto* settings = std::get_if<S>(&part.settings)) static_cast<S&>(component) = *settings;
    return component;
}

// Needs every node of the look in place: bones, eyes and the energized form are searched from
// root, while a mouth's jaw is searched from the mouth's own node.
void AddComponent(Node& node, Node& root, const PartSpec& part) {
    using C = LookComponent;
    switch (part.component) {
    case C::None:
        break;
    case C::CatEnemy: {
        auto& cat = AddWithSettings<CatEnemy, CatEnemySettings>(node, part);
        cat.bone_0 = FindPartNode(root, "bone_0", "CatEnemy");
        cat.bone_1 = FindPartNode(root, "bone_1", "CatEnemy");
        cat.bone_2 = FindPartNode(root, "bone_2", "CatEnemy");
        break;
    }
    case C::Glitch: {
        auto& glitch = AddWithSettings<Glitch, GlitchSettings>(node, part);
        glitch.leftEye = FindPartNode(root, "leftEye", "Glitch");
        glitch.rightEye = FindPartNode(root, "rightEye", "Glitch");
        break;
    }
    case C::RobotEnemyEye:
        AddWithSettings<RobotEnemyEye, RobotEnemyEyeSettings>(node, part);
        break;
    case C::Tentacle:
        AddWithSettings<Tentacle, TentacleSettings>(node, part);
        break;
    case C::SpikeParent:
        AddWithSettings<SpikeParent, SpikeParentSettings>(node, part);
        break;
    case C::Mouth: {
        auto& mouth = AddWithSettings<Mouth, MouthSettings>(node, part);
        mouth.mouthTransform = &node;
        mouth.jaw = node.FindChild("jaw");
        mouth.crunchPS = Mouth::CreateCrunch(node); // now, at setup: never during play
        break;
    }
    case C::CubePlayer:
        node.AddComponent<CubePlayer>().energizedMode =
            FindPartNode(root, "energizedMode", "CubePlayer");
        break;
    }
}

// Sets the transform of copy number index, relative to its parent. When either radius is positive,
// the ellipse position replaces the row position. With the default start of 90 and step of 45,
// copy 0 sits straight above with no added turn, and copy 1 sits at 135 degrees, up and to the
// left, turned by 45.
void Place(Node& node, const PartSpec& part, int index) {
    Vec2 position = part.position + part.step * float(index);
    float rotation = part.rotation;
    if (part.radii.x > 0 || part.radii.y > 0) {
        float a = part.startDegrees + part.stepDegrees * float(index);
        position = part.position + Vec2{std::cos(a * kDeg2Rad) * part.radii.x,
                                        std::sin(a * kDeg2Rad) * part.radii.y};
        rotation += a - 90; // the copy's up faces out
    }
    node.position = Vec3(position, 0);
    node.rotation = rotation;
    node.scale = {part.scale.x, part.scale.y, 1};
}

// The parts sit straight on the body, so the look's turn and size go into each top part.
void Turn(Node& node, const LookSpec& look) {
    // Works on what Place has set, so it must run after it. With rotation 180 and scale 2, a part
    // at (0, -0.1) moves to (0, 0.2).
    node.position = Vec3(Rotate(node.position.xy(), look.rotation) * look.scale, 0);
    node.rotation += look.rotation;
    node.scale = {node.scale.x * look.scale, node.scale.y * look.scale, 1};
}

// A plain disc with eyes and a mouth, for a scene without look data.
LookSpec FallbackLook(bool enemy) {
    LookSpec look;
    auto disc = [](const char* name, float r, Vec2 at, Color c, LookRole role, int order) {
        PartSpec p;
        p.name = name;
        p.role = role;
        p.order = order;
        ShapeSpec s;
        s.radius = r;
        s.center = at;
        s.color = c;
        p.shapes.push_back(s);
        return p;
    };
    look.parts.push_back(disc("body", 0.25f, {},
                              enemy ? Color(0.35f, 0.12f, 0.14f) : Color::White(),
                              enemy ? LookRole::EnemyMain : LookRole::PlayerMain, 0));
    PartSpec eyes = disc("eyes", 0.05f, {0.09f, 0.06f}, Color::Black(), LookRole::Ink, 10);
    eyes.shapes[0].mirror = true;
    look.parts.push_back(eyes);
    PartSpec mouth;
    mouth.name = "mouth";
    mouth.position = {0, -0.09f};
    mouth.component = LookComponent::Mouth;
    mouth.settings = MouthSettings{};
    look.parts.push_back(mouth);
    // The jaw is a part of its own because the mouth moves a child of that name. Its scale
    // flattens the 0.04 disc to 0.016 from centre to top.
    PartSpec jaw = disc("jaw", 0.04f, {}, Color::Black(), LookRole::Ink, 10);
    jaw.parent = "mouth";
    jaw.scale = {1, 0.4f};
    look.parts.push_back(jaw);
    if (enemy) look.rotation = 180;
    return look;
}

// An index outside the list gets the fallback look. The warning is kept for scenes that do have
// characters; an empty list falls back silently.
const LookSpec& CharacterLook(const LookData& looks, int character, bool enemy) {
    const auto& characters = looks.characters;
    if (character >= 0 && character < int(characters.size()))
        return enemy ? characters[size_t(character)].enemy : characters[size_t(character)].player;
    if (!characters.empty()) Log::Warning("no look for character " + std::to_string(character));
    // Static because references to them are returned and must outlive the call.
    static const LookSpec player = FallbackLook(false), enemyLook = FallbackLook(true);
    return enemy ? enemyLook : player;
}

void BuildCrunch(Node& root) {
    const LookBook& book = LookBook::Of(root.scene());
    const LookData& data = book.looks;
    auto& crunch = root.AddComponent<ParticleSystem>();
    crunch.settings = data.crunch;
    crunch.material = book.materials.Get(LookRole::Effects);
    crunch.SetLayer(data.effectsLayer);
    crunch.order = 30;
    crunch.playOnEnable = false; // a look coming into view has bitten nothing
    crunch.hideWhenDone = false; // stays ready for the next bite
    root.AddComponent<LookPart>().role = LookRole::Effects;
}
} // namespace

void BuildLook(Node& body, const LookSpec& look) {
    Scene::BuildScope scope(body.scene()); // the whole look exists before any part wakes
    LookBook& book = LookBook::Of(body.scene());
    Node& root = body;

    // A part under a repeated part repeats with it: one set under every copy.
    std::map<std::string, std::vector<Node*>> copies;
    std::vector<std::pair<const PartSpec*, Node*>> built;
    for (const PartSpec& part : look.parts) {
        // A parent name not built so far leaves the part under root. A parent with count 0 has an
        // empty list, so its children are not made either.
        std::vector<Node*> parents{&root};
        if (!part.parent.empty())
            if (auto it = copies.find(part.parent); it != copies.end()) parents = it->second;
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<const MeshLevels> levels;
        if (!part.shapes.empty() || !part.shapesOf.empty()) {
            // Done once ahead of the loops, so all copies of the part share one mesh and one set
            // of levels.
            levels = part.BuildLevels(look.parts);
            mesh = part.BuildMesh(look.parts);
        }
        // Collects the copies under every parent: a parent repeated 3 times and a part with count
        // 2 make 6 nodes, and a later part naming this one goes under all 6.
        std::vector<Node*>& made = copies[part.name];
        for (Node* parent : parents)
            for (int i = 0; i < part.count; ++i) {
                Node& node =
                    parent->CreateChild(part.count > 1 ? part.name + std::to_string(i) : part.name);
                Place(node, part, i);
                // Deeper parts inherit the turn and size from their parent; applying them again
                // would double them.
                if (parent == &root) Turn(node, look); // the look's own turn and size
                // A part without shapes still gets its node and serves as a container, as the
                // fallback look's mouth does.
                if (mesh && !mesh->Empty()) {
                    auto& sprite =
                        node.AddComponent<SpriteRenderer>(mesh, book.materials.Get(part.role));
                    sprite.levels = levels;
                    sprite.SetLayer(look.layer);
                    sprite.order = part.order;
                    node.AddComponent<LookPart>().role = part.role;
                }
                made.push_back(&node);
                built.push_back({&part, &node});
            }
    }
    for (auto& [part, node] : built)
        AddComponent(*node, root, *part);
    for (auto& [part, node] : built)
        if (!part->active) node->SetActive(false);
}

void BuildPlayerLook(Node& body, int character) {
    BuildLook(body, CharacterLook(LookBook::Of(body.scene()).looks, character, false));
}

void BuildEnemyLook(Node& body, int character) {
    BuildLook(body, CharacterLook(LookBook::Of(body.scene()).looks, character, true));
}

void BuildBitLook(Node& body) {
    BuildLook(body, LookBook::Of(body.scene()).looks.bit);
}

void BuildEnergyLook(Node& body) {
    BuildLook(body, LookBook::Of(body.scene()).looks.energy);
}

namespace {
struct CreatureLook {
    const char* name;
    void (*build)(Node& body, int character);
};
// Captureless lambdas convert to plain function pointers, so Bit and Energy fit the shared
// signature and ignore the character.
constexpr CreatureLook kCreatureLooks[] = {
    {"Player", BuildPlayerLook},
    {"Enemy", BuildEnemyLook},
    {"Bit", [](Node& body, int) { BuildBitLook(body); }},
    {"Energy", [](Node& body, int) { BuildEnergyLook(body); }},
};
const CreatureLook* FindCreatureLook(std::string_view look) {
    for (const CreatureLook& l : kCreatureLooks)
        if (look == l.name) return &l;
    return nullptr;
}
} // namespace

// An unknown name leaves body untouched.
bool BuildCreatureLook(Node& body, std::string_view look, int character) {
    const CreatureLook* found = FindCreatureLook(look);
    if (!found) {
        Log::Error("no creature look named " + std::string(look));
        return false;
    }
    found->build(body, character);
    return true;
}

bool HasCreatureLook(std::string_view look) {
    return FindCreatureLook(look) != nullptr;
}

void RegisterLookTemplates(Templates& templates) {
    // The check matters because Mouth::CreateCrunch calls this every time it makes crumbs.
    if (!templates.Has("Crunch")) templates.Register("Crunch", BuildCrunch);
}

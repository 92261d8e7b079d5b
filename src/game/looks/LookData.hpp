#pragma once
// The looks as scene data: every character's player and enemy look, the pickups, the
// interface pictures as lists of vector shapes, and the crumbs of a bite. Read from [Looks].

#include "engine/Color.hpp"
#include "engine/Math.hpp"
#include "engine/render/MeshLevels.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/looks/CatEnemy.hpp"
#include "game/looks/Glitch.hpp"
#include "game/looks/LookRole.hpp"
#include "game/looks/Mouth.hpp"
#include "game/looks/RobotEnemyEye.hpp"
#include "game/looks/SpikeParent.hpp"
#include "game/looks/Tentacle.hpp"

#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class Schema;
struct Mesh;

// One shape, in the part's local units (y up).
struct ShapeSpec {
    enum class Kind { Circle, Ellipse, Rect, Capsule, Ring, Polygon, Stroke, Gradient };
    Kind kind = Kind::Circle;
    Vec2 center;               // circle, ellipse, rect, ring, gradient
    float radius = 0.1f;       // circle, capsule, ring (outer), gradient
    Vec2 radii{0.1f, 0.1f};    // ellipse
    Vec2 size{0.2f, 0.2f};     // rect
    float corner = 0;          // rect: rounded corners' radius
    float innerRadius = 0.05f; // ring
    Vec2 degrees{0, 360};      // ring: the arc, counter-clockwise from x
    std::vector<float> points; // polygon, stroke, capsule (its two ends): x0, y0, x1, y1 ...
    float width = 0.02f;       // stroke
    Shapes::LineCap cap = Shapes::LineCap::Round;
    bool closed = false;              // stroke
    Color color = Color::White();     // times the part's material
    Color edgeColor = Color::White(); // gradient: the colour at the rim
    float rotation = 0;               // degrees about center
    bool mirror = false;              // also drawn mirrored across x = 0
    void Describe(Schema& s);
    bool operator==(const ShapeSpec&) const = default;
};

// Tessellates shapes into mesh; grow widens every shape by that many units (negative
// narrows), shift moves them and fill, when opaque at all, replaces their colours.
void TessellateShapes(Mesh& mesh, const std::vector<ShapeSpec>& shapes, float grow = 0,
                      Vec2 shift = {}, Color fill = Color::Clear());

enum class LookComponent {
    None,
    CatEnemy,
    Glitch,
    RobotEnemyEye,
    Tentacle,
    SpikeParent,
    Mouth,
    CubePlayer
};

// One part of a look: an object with its drawing, its role and perhaps a component.
struct PartSpec {
    std::string name;
    std::string parent; // an earlier part; empty: the look's root
    Vec2 position;
    float rotation = 0; // degrees
    Vec2 scale{1, 1};
    int32_t order = 0; // drawing order inside the layer
    LookRole role = LookRole::PlayerMain;
    bool active = true;
    std::vector<ShapeSpec> shapes;
    // The shapes of another (earlier) part, widened by grow, moved by shift, in fill: rims
    // and shading that follow a silhouette.
    std::string shapesOf;
    float grow = 0;
    Vec2 shift;
    Color fill = Color::Clear();
    // Copies of this part: count of them, around an ellipse of radii (when not zero) from
    // startDegrees in steps of stepDegrees, each turned to face out; or in a row by step.
    int32_t count = 1;
    Vec2 radii;
    float startDegrees = 90;
    float stepDegrees = 45;
    Vec2 step;
    LookComponent component = LookComponent::None;
    std::variant<std::monostate, CatEnemySettings, GlitchSettings, RobotEnemyEyeSettings,
                 TentacleSettings, SpikeParentSettings, MouthSettings>
        settings;

    // earlier: the names of the look's parts before this one; this one's is added.
    void Describe(Schema& s, std::vector<std::string>& earlier);
    // Tessellated once per size on screen and shared by every copy of the look, and by the
    // same part of a look built again (the next scene's) while the program remembers it.
    std::shared_ptr<const MeshLevels> BuildLevels(const std::vector<PartSpec>& look) const;
    // The level without a known size.
    std::shared_ptr<const Mesh> BuildMesh(const std::vector<PartSpec>& look) const;

  private:
    mutable std::shared_ptr<const MeshLevels> levels_;
};

struct LookSpec {
    std::string layer = "Creatures";
    float rotation = 0; // degrees: enemies face down the screen
    float scale = 1;
    std::vector<PartSpec> parts;
    void Describe(Schema& s);
};

struct CharacterLooks {
    std::string name;
    LookSpec player, enemy;
    void Describe(Schema& s);
};

// A bite's crumbs: a few pale squares from the mouth's width, falling as they fade.

struct LookData {
    std::vector<CharacterLooks> characters; // in store order
    LookSpec bit, energy;
    ParticleSettings crunch; // the crumbs a bite throws: a preset the scene file gives
    std::array<Color, kLookRoleCount> materials; // each role's material at the start
    // clang-format off
#define BITCAVE_LOOK_DATA_TUNABLES(X) \
    X(std::string, effectsLayer, "Effects", .NonEmpty(), "the drawing layer of the bite's crumbs")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_LOOK_DATA_TUNABLES)

    LookData();
    void Describe(Schema& s);
};

/*
 * Holds the builders that assemble score texts, particle bursts and thrown icons on a given root
 * node, and registers them by name. EffectsMaster::Setup calls RegisterEffectTemplates and then
 * instantiates its pools from those names. The builders set only what all copies share; looks,
 * sizes and scales that depend on the scene or screen are applied by the effects master
 * afterwards.
 */
#include "game/effects/EffectTemplates.hpp"

#include "engine/Node.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/RigidBody2D.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/effects/Digital.hpp"
#include "game/effects/PopupIcon.hpp"
#include "game/effects/ScoreText.hpp"
#include "game/theme/ShadeControl.hpp"

#include <cmath>
#include <memory>

namespace {
constexpr float kIconRadius = 22; // reference pixels

// A Bit: a crystal diamond, lighter inside, with a bright rim. Pixels, y down.
std::shared_ptr<const Mesh> BitIconMesh() {
    // The static is built at the first call, and every icon after that shares the one const mesh.
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        const float r = kIconRadius;
        // With a radius of 22 the corners lie 22 above and below the centre and 18.04 to either
        // side, so the diamond is taller than wide.
        Vec2 diamond[] = {{0, -r}, {r * 0.82f, 0}, {0, r}, {-r * 0.82f, 0}};
        Shapes::FillPolygon(*m, diamond, Color::White().WithAlpha(0.5f));
        Shapes::StrokePolyline(*m, diamond, 4.0f, Color::White(), Shapes::LineCap::Butt, true);
        Vec2 glint[] = {{0, -r * 0.45f}, {r * 0.3f, 0}, {0, r * 0.45f}, {-r * 0.3f, 0}};
        Shapes::FillPolygon(*m, glint, Color::White());
        return m;
    }();
    return mesh;
}

// A five-pointed star, point up.
std::shared_ptr<const Mesh> StarIconMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        Vec2 star[10];
        for (int i = 0; i < 10; ++i) {
            // Starting at -90 degrees puts corner 0 at the top, since y runs down. Even corners
            // lie at radius 24.2 and odd ones at 9.9, so corner 1 is an inner one at -54 degrees.
            float a = (-90.0f + 36.0f * i) * kDeg2Rad;
            float r = i % 2 ? kIconRadius * 0.45f : kIconRadius * 1.1f;
            star[i] = {std::cos(a) * r, std::sin(a) * r};
        }
        Shapes::FillPolygon(*m, star, Color::White());
        return m;
    }();
    return mesh;
}

void BuildScoreText(Node& root) {
    auto& text = root.AddComponent<TextRenderer>();
    text.SetLayer("Effects");
    text.order = 20;
    text.bakeUnscaled = true; // the digitize tween stretches the glyphs
    text.bakeStep = 6;        // the sizes from the range share a few atlases
    root.AddComponent<ShadeControl>(ShadeControlType::GameEffects);
    root.AddComponent<Digital>().digitalEffectType = Digital::DigitalEffectType::Text;
    root.AddComponent<ScoreText>();
}

// The two particle templates differ only in draw order; their settings are copied in later by
// ApplyLook.
void BuildParticles(Node& root, int order) {
    auto& particles = root.AddComponent<ParticleSystem>();
    particles.SetLayer("Effects");
    particles.order = order;
    particles.playOnEnable = false; // the effects master turns it on once the copy is hidden
    root.AddComponent<ShadeControl>(ShadeControlType::GameEffects);
}

// Thrown icons are gold, as Bits are everywhere in the interface; the theme's shade still
// scales them.
void BuildIcon(Node& root, std::shared_ptr<const Mesh> look, ShadeControlType role, Color gold) {
    auto& sprite = root.AddComponent<SpriteRenderer>(std::move(look));
    sprite.color = gold;
    sprite.space = DrawSpace::Screen;
    sprite.SetLayer("Interface");
    sprite.order = 50;
    root.AddComponent<ShadeControl>(role);
    auto& body = root.AddComponent<RigidBody2D>(RigidBody2D::Type::Dynamic);
    // Body and collider name the same world, whose gravity is set in interface pixels, apart from
    // the world the creatures move in.
    body.worldName = kInterfaceWorld;
    // The shape gives the spin its inertia; it touches nothing.
    auto& shape = root.AddComponent<CircleCollider2D>();
    shape.radius = kIconRadius;
    shape.isTrigger = true;
    shape.collisionMask = 0;
    shape.worldName = kInterfaceWorld;
    root.AddComponent<PopupIcon>();
}

// Running it again adds nothing, because a name already taken keeps its builder.
void RegisterOnce(Templates& templates, const char* name, Templates::Builder builder) {
    if (!templates.Has(name)) templates.Register(name, std::move(builder));
}
} // namespace

void RegisterEffectTemplates(Templates& templates) {
    RegisterOnce(templates, "ScoreText", BuildScoreText);
    RegisterOnce(templates, "Digitizer", [](Node& root) { BuildParticles(root, 10); });
    RegisterOnce(templates, "DigitalExplosion", [](Node& root) { BuildParticles(root, 11); });
    // Both icons share one builder and differ in mesh, shade role and tint alone, so a purchase
    // burst can mix them freely.
    RegisterOnce(templates, "BitPopupIcon", [](Node& root) {
        BuildIcon(root, BitIconMesh(), ShadeControlType::BitSpriteMain, Color(1.0f, 0.79f, 0.29f));
    });
    RegisterOnce(templates, "StarPopupIcon", [](Node& root) {
        BuildIcon(root, StarIconMesh(), ShadeControlType::SpriteMain, Color(1.0f, 0.86f, 0.42f));
    });
}

/*
 * Simulates and draws bursts of small square particles held in a fixed array, with the live ones
 * packed at the front. Play reseeds the generator, clears the old burst and emits a new one; each
 * Simulate then emits what the rate owes, ages and moves the particles and rebuilds the bounds
 * that WorldBounds reads. Draw turns the survivors into one batch of rectangles. Positions are in
 * the node's space unless worldSpace is set, and Placement supplies the matching transform for
 * both bounds and drawing.
 */
#include "engine/render/ParticleSystem.hpp"

#include "engine/Engine.hpp"
#include "engine/Node.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/scenedata/Schema.hpp"

#include <algorithm>

namespace {
// The limits in the header's tunables list name this constant, so it has to be declared before
// Describe expands that list.
constexpr int32_t kMostParticles = 4096;

// The x and y of a Vec3 as a [x, y] pair; depth does not take part in drawing.
void PlaneField(Schema& s, std::string_view key, Vec3& value) {
    // The schema works on a copy of x and y, which is then written back, so z keeps its value.
    Vec2 xy = value.xy();
    s.Field(key, xy).Between(0.0f, 1000.0f).About("units, x and y of the emission box");
    value.x = xy.x;
    value.y = xy.y;
}
} // namespace

void ParticleSettings::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_PARTICLE_TUNABLES, s);
    PlaneField(s, "shapeSize", shapeSize);
    PlaneField(s, "boxThickness", boxThickness);
}

void ParticleSystem::Awake() {
    Prepare();
}

void ParticleSystem::Prepare() {
    const size_t most = static_cast<size_t>(std::max(settings.maxParticles, 1));
    if (particles_.size() == most) return;
    particles_.assign(most, Particle{});
    alive_ = std::min(alive_, most);
    // Draw adds at most one rectangle per live particle, so this capacity is never outgrown.
    rects_.reserve(most);
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Play() {
    Prepare();
    // One draw from the presentation source per burst: a seeded run replays every burst
    // exactly, and no preset or particle count reaches play's source.
    rng_.Seed(Random::Presentation::Source().Next());
    alive_ = 0;
    elapsed_ = 0;
    emitCarry_ = 0;
    playing_ = true;
    int count = rng_.Range(settings.burstCount.x, settings.burstCount.y);
    // The extra count is cut to a whole number: 2 per square unit on a 1.5 by 1.5 box is 4.5,
    // which adds 4. Emit drops whatever exceeds the storage.
    count += static_cast<int>(settings.burstPerArea * settings.shapeSize.x * settings.shapeSize.y);
    Emit(count);
    // Simulate has not run for this burst yet, so the bounds are built here for a cull that comes
    // before the first step.
    localBounds_ = {};
    for (size_t i = 0; i < alive_; ++i)
        localBounds_.Add(particles_[i].position);
}

void ParticleSystem::Stop() {
    alive_ = 0;
    playing_ = false;
}

Vec2 ParticleSystem::SpawnPoint() {
    const Vec2 half{settings.shapeSize.x * 0.5f, settings.shapeSize.y * 0.5f};
    Vec2 p{rng_.Range(-half.x, half.x), rng_.Range(-half.y, half.y)};
    // Inside the hollow that the thickness leaves? Then move out along the axis whose face
    // is nearest, into the shell.
    const Vec2 inner{std::max(0.0f, half.x - settings.boxThickness.x),
                     std::max(0.0f, half.y - settings.boxThickness.y)};
    // With a half size of 1 and a thickness of 0.25, inner is 0.75. The point (0.6, 0.3) gives fx
    // 0.8 and fy 0.4, so x moves out: u = 0.5 puts it at 0.875 and y stays. A zero inner side
    // fails the strict test, so the divisions below never see zero.
    if (std::fabs(p.x) < inner.x && std::fabs(p.y) < inner.y) {
        float fx = std::fabs(p.x) / inner.x, fy = std::fabs(p.y) / inner.y;
        float u = rng_.Value();
        if (fx >= fy)
            p.x = std::copysign(inner.x + u * (half.x - inner.x), p.x);
        else
            p.y = std::copysign(inner.y + u * (half.y - inner.y), p.y);
    }
    return p;
}

void ParticleSystem::Emit(int count) {
    const ParticleSettings& s = settings;
    for (int i = 0; i < count && alive_ < particles_.size(); ++i) {
        Particle& p = particles_[alive_++];
        p.position = SpawnPoint();
        float a = rng_.Range(0.0f, 360.0f) * kDeg2Rad;
        Vec2 any{std::cos(a), std::sin(a)};
        // A particle born at the very centre has no outward direction and takes the random one.
        Vec2 out = p.position.LengthSquared() < 1e-10f ? any : p.position.Normalized();
        Vec2 dir = out + (any - out) * s.directionRandomness;
        dir = {dir.x * s.directionWeight.x, dir.y * s.directionWeight.y};
        // Opposite directions can cancel, as (1, 0) and (-1, 0) do at randomness 0.5, and a zero
        // weight can flatten the rest; the random direction stands in.
        if (dir.LengthSquared() < 1e-10f) dir = any;
        p.velocity = dir.Normalized() * rng_.Range(s.startSpeed.x, s.startSpeed.y);
        // This comes after the direction is found, because that is measured from the box centre in
        // local space.
        if (worldSpace) {
            Affine2 world = node().WorldMatrix();
            p.position = world.Apply(p.position);
            p.velocity = world.ApplyVector(p.velocity);
        }
        p.size = rng_.Range(s.startSize.x, s.startSize.y);
        // The floor keeps Draw's division by lifetime finite.
        p.lifetime = std::max(0.001f, rng_.Range(s.startLifetime.x, s.startLifetime.y));
        p.age = 0;
        float k = rng_.Range(s.startBrightness.x, s.startBrightness.y);
        Color c = s.startColor;
        if (!s.palette.empty()) {
            // The upper end of the range is exclusive, so the index stays inside the palette.
            const Color& pick = s.palette[size_t(rng_.Range(0, int32_t(s.palette.size())))];
            c = {c.r * pick.r, c.g * pick.g, c.b * pick.b, c.a * pick.a};
        }
        p.color = {c.r * k, c.g * k, c.b * k, c.a};
    }
}

void ParticleSystem::Update() {
    Simulate(time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return; // paused
    const ParticleSettings& s = settings;
    if (playing_) {
        if (elapsed_ < s.duration && s.rateOverTime > 0) {
            // Only the part of the step inside the duration counts: with 0.05 s left, a step of
            // 0.1 s at 100 per second owes about 5, not 10. The fraction carries over, but
            // particles refused by full storage are not owed again.
            emitCarry_ += s.rateOverTime * std::min(dt, s.duration - elapsed_);
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        elapsed_ += dt;
    }

    // Gravity is given in world space; unless they are world-space, particles live in the
    // node's space.
    const Node& n = node();
    Vec2 g = s.gravity;
    if (!worldSpace) {
        Vec2 scale = n.LossyScale();
        // Turning and dividing by the scale undoes what Placement applies later: under a scale of
        // 2, a pull of 10 becomes 5 local units, drawn as 10 again. An axis scaled to zero is left
        // undivided.
        g = Rotate(s.gravity, -n.WorldRotation());
        if (scale.x != 0) g.x /= scale.x;
        if (scale.y != 0) g.y /= scale.y;
    }
    // Drag 3 over 0.1 s keeps 0.7 of the speed. The clamp makes a large drag or a long step stop
    // the particle instead of reversing it.
    const float keep = s.drag > 0 ? std::max(0.0f, 1.0f - s.drag * dt) : 1.0f;

    localBounds_ = {};
    // The index moves on only past a survivor, since the particle swapped into a freed slot has
    // not been aged in this step.
    for (size_t i = 0; i < alive_;) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_[--alive_]; // swap-remove; draw order does not matter for squares
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        localBounds_.Add(p.position);
        ++i;
    }
    // An empty system is not finished while its duration runs, as the rate may still emit.
    if (playing_ && elapsed_ >= s.duration && alive_ == 0) {
        playing_ = false;
        if (hideWhenDone) node().SetActive(false);
    }
}

Bounds2 ParticleSystem::WorldBounds() const {
    if (alive_ == 0) return {};
    // The largest size a square can reach; half of it would cover the square's edge, so the box
    // errs on the large side.
    float pad = std::max(settings.startSize.x, settings.startSize.y) *
                std::max(settings.sizeOverLife.x, settings.sizeOverLife.y);
    return TransformBounds(localBounds_.Expanded(pad), Placement());
}

Affine2 ParticleSystem::Placement() const {
    return worldSpace ? Affine2::Identity() : node().WorldMatrix();
}

void ParticleSystem::Draw(DrawContext& context) {
    if (alive_ == 0) return;
    const ParticleSettings& s = settings;
    rects_.clear();
    for (size_t i = 0; i < alive_; ++i) {
        const Particle& p = particles_[i];
        float life = p.age / p.lifetime;
        // With fadeStart 0.5, a particle at 0.75 of its life has t = 0.5, halfway between its
        // birth and death factors.
        float t = life <= s.fadeStart ? 0.0f : (life - s.fadeStart) / (1.0f - s.fadeStart);
        float size = p.size * LerpUnclamped(s.sizeOverLife.x, s.sizeOverLife.y, t);
        float alpha = p.color.a * LerpUnclamped(s.alphaOverLife.x, s.alphaOverLife.y, t);
        if (size <= 0 || alpha <= 0) continue;
        rects_.push_back(
            {Bounds2::FromCenterSize(p.position, {size, size}), p.color.WithAlpha(alpha)});
    }
    // The material is read at draw time, so recolouring it also changes particles already in
    // flight.
    Color tint = material ? material->color : Color::White();
    context.list.AddRects(rects_, context.view * Placement(), tint);
}

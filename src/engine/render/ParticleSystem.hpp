#pragma once
// ParticleSystem: short bursts of small squares thrown from a box, simulated in game time
// (so they stop while the game is paused) and drawn as one batch of squares with a shared
// material.

#include "engine/Math.hpp"
#include "engine/Random.hpp"
#include "engine/Range.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Drawable.hpp"
#include "engine/render/Material.hpp"
#include "engine/scenedata/Tunable.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class Schema;

// How a system emits and how its particles live; plain values, copied onto pooled systems.
struct ParticleSettings {
    // clang-format off
#define BITCAVE_PARTICLE_TUNABLES(X) \
    X(float, duration, 0.3f, .Between(0.0f, 3600.0f), "seconds of emission after Play") \
    X(IntRange, burstCount, (IntRange{12, 17}), .Within(0, kMostParticles), "particles at Play, [min, max)") \
    X(float, burstPerArea, 0, .Between(0.0f, 10000.0f), "extra particles per square unit of the box's face") \
    X(float, rateOverTime, 0, .Between(0.0f, 100000.0f), "particles per second while emitting") \
    X(int32_t, maxParticles, 64, .Between(1, kMostParticles), "the storage, fixed when the system wakes") \
    X(Vec2, directionWeight, Vec2(1, 1), .Between(-1000.0f, 1000.0f), "scales the outward direction: [1, 0.2] throws sideways") \
    X(float, directionRandomness, 0, .Between(0.0f, 1.0f), "0 straight out from the centre, 1 any direction") \
    X(Color, startColor, Color::White(), , "each particle's colour at birth (the material and palette multiply it)") \
    X(FloatRange, startSize, (FloatRange{0.06f, 0.12f}), .Within(0.0f, 100.0f), "units across a square") \
    X(FloatRange, startSpeed, (FloatRange{1, 3}), .Within(-10000.0f, 10000.0f), "units / s, outward from the box centre") \
    X(FloatRange, startLifetime, (FloatRange{0.2f, 0.4f}), .Within(0.001f, 600.0f), "seconds") \
    X(FloatRange, startBrightness, (FloatRange{1, 1}), .Within(0.0f, 100.0f), "multiplies the start colour's red, green and blue") \
    X(Vec2, gravity, Vec2(0, 0), .Between(-10000.0f, 10000.0f), "units / s^2, in world space") \
    X(float, drag, 0, .Between(0.0f, 1000.0f), "1 / s: speed lost in proportion to speed") \
    X(Vec2, sizeOverLife, Vec2(1, 0), .Between(0.0f, 100.0f), "size factor at birth (x) and at death (y)") \
    X(Vec2, alphaOverLife, Vec2(1, 0), .Between(0.0f, 1.0f), "alpha factor at birth (x) and at death (y)") \
    X(float, fadeStart, 0, .Between(0.0f, 0.99f), "fraction of the life before size and alpha start to move")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_PARTICLE_TUNABLES)

    // The box particles start in, centred on the node in its local space; the file gives x and y.
    Vec3 shapeSize{1, 1, 0};    // units: width, height, depth
    Vec3 boxThickness{1, 1, 1}; // units in from each face that particles start in; half
                                // the size or more fills the box, 0 keeps them on its edge
    std::vector<Color> palette; // not empty: each particle takes one, times startColor

    void Describe(Schema& s);
};

class ParticleSystem : public Drawable {
  public:
    ParticleSettings settings;
    std::shared_ptr<Material> material; // null draws as white
    bool playOnEnable = true;           // showing the node plays it
    bool hideWhenDone = true;           // the node hides itself when the last particle dies
    bool worldSpace = false;            // particles stay where they were born (trails)

    struct Particle {
        Vec2 position; // local units
        Vec2 velocity; // local units / s
        float size = 0, age = 0, lifetime = 1;
        Color color;
    };

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Starts a new burst: clears what was alive, emits the burst and emits over the duration.
    void Play();
    void Stop(); // clears every particle and stops emitting
    // Sizes the storage for the settings; Awake does it, and so must whoever changes
    // maxParticles, before play, so that playing never allocates.
    void Prepare();
    bool isPlaying() const { return playing_; }
    int aliveCount() const { return static_cast<int>(alive_); }
    const Particle& particle(int i) const { return particles_[static_cast<size_t>(i)]; }
    // Advances the simulation by dt game seconds; Update calls it with the frame's step.
    void Simulate(float dt);

    Bounds2 WorldBounds() const override;
    void Draw(DrawContext& context) override;

  private:
    Affine2 Placement() const; // particle units to world units
    void Emit(int count);
    Vec2 SpawnPoint();

    std::vector<Particle> particles_;
    size_t alive_ = 0;
    Pcg32 rng_;
    bool playing_ = false;
    float elapsed_ = 0;
    float emitCarry_ = 0; // fractional particles owed by the rate
    Bounds2 localBounds_;
    std::vector<DrawList::SoftRect> rects_; // this frame's squares, drawn as one batch
};

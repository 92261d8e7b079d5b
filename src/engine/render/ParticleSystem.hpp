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

#include <cstdint>
#include <memory>
#include <vector>

class Schema;

// How a system emits and how its particles live; plain values, copied onto pooled systems.
struct ParticleSettings {
    // Emission.
    float duration = 0.3f;       // seconds of emission after Play
    IntRange burstCount{12, 17}; // particles at Play, [min, max)
    float burstPerArea = 0;      // extra particles per square unit of the box's face
    float rateOverTime = 0;      // particles per second while emitting
    int32_t maxParticles = 64;   // the storage, fixed when the system wakes

    // Shape: a box centred on the node, in its local space.
    Vec3 shapeSize{1, 1, 0};       // units: width, height, depth
    Vec3 boxThickness{1, 1, 1};    // units in from each face that particles start in; half
                                   // the size or more fills the box, 0 keeps them on its edge
    Vec2 directionWeight{1, 1};    // scales the outward direction: (1, 0.2) throws sideways
    float directionRandomness = 0; // 0 straight out from the centre, 1 any direction

    // Start values.
    Color startColor = Color::White();
    std::vector<Color> palette;           // not empty: each particle takes one, times startColor
    FloatRange startSize{0.06f, 0.12f};   // units across a square
    FloatRange startSpeed{1, 3};          // units / s, outward from the box centre
    FloatRange startLifetime{0.2f, 0.4f}; // seconds
    FloatRange startBrightness{1, 1};     // multiplies the start colour's red, green, blue

    // Over the life.
    Vec2 gravity;             // units / s^2, in world space
    float drag = 0;           // 1 / s: speed lost in proportion to speed
    Vec2 sizeOverLife{1, 0};  // size factor at birth (x) and at death (y)
    Vec2 alphaOverLife{1, 0}; // alpha factor at birth (x) and at death (y)
    float fadeStart = 0;      // fraction of the life before size and alpha start to move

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

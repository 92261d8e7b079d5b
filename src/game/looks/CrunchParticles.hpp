#pragma once
// CrunchParticles: the crumbs that fly from a mouth at the bite. A small stand-in, built from
// look parts, until the engine's particle system is in; it plays like one (Play, isPlaying).

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"

#include <cstdint>
#include <vector>

class Node;
class Schema;

struct CrunchSettings {
    int32_t crumbCount = 6;           // crumbs per bite
    float lifetime = 0.3f;            // seconds a crumb flies
    FloatRange speed{0.5f, 1.1f};     // local units per second at the start
    FloatRange spin{-540.0f, 540.0f}; // degrees per second
    float directionDegrees = 270;     // where the crumbs fly, from the mouth's x axis: 270 falls
    float spreadDegrees = 150;        // the fan they leave in, around that direction
    void Describe(Schema& s);
};

class CrunchParticles : public Component, public CrunchSettings {
  public:
    int playCount = 0; // bites played since creation

    void Awake() override;
    void Play();
    bool isPlaying() const;
    const std::vector<Node*>& crumbs() const { return crumbs_; }

  private:
    Routine Fly(Node* crumb, Vec2 velocity, float spin);
    std::vector<Node*> crumbs_;
};

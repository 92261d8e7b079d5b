#pragma once
// EffectsMaster: pooled floating texts, particle effects and icon bursts.

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <cstdint>

class GameMaster;
class MeshRenderer;

class EffectsMaster : public Component {
  public:
    void Setup(GameMaster& gm) {}

    // --- creatures: requests the creatures make; empty until the effects land ---
    // A "+value" text at a world position.
    void RequestScoreText(Vec2 pos, int32_t value) {}
    // An "xmultiplier" text at a world position.
    void RequestMultiplierText(Vec2 pos, int32_t multiplier) {}
    // The crash explosion, shaped after the crashed creature's body (may be null).
    void RequestDigitalExplosion(Vec2 pos, float rotation, const MeshRenderer* body) {}
    // --- end creatures ---
};

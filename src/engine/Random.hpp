#pragma once
// PCG32 generator with our own range mapping (never std:: distributions, which differ
// between standard libraries), the shared game source, and the cave seed hash.

#include <cstdint>
#include <string_view>

class Pcg32 {
  public:
    explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = 0xda3e39cb94b95bdbULL);
    void Seed(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);
    uint32_t Next() { // inline: the cave fill draws one per cell
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // Uniform in [0, 1], both ends possible.
    float Value();
    // Uniform in [min, max], both ends possible.
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int32_t Range(int32_t min, int32_t maxExclusive);

  private:
    uint64_t state_ = 0, inc_ = 0;
};

namespace Random {
// The one shared source of play (spawns, positions, enemies, the economy); seeded by --seed,
// otherwise from the clock.
Pcg32& Shared();
// Seeds both sources: play's, and presentation's from the same seed on a stream of its own.
void Seed(uint64_t seed);
inline float Value() { return Shared().Value(); }
inline float Range(float min, float max) { return Shared().Range(min, max); }
inline int32_t Range(int32_t min, int32_t maxExclusive) { return Shared().Range(min, maxExclusive); }

// What is only seen or heard (sound variation, particles, look animations, colours, effects)
// draws from its own source, so settings, looks and presets never change where things come.
namespace Presentation {
Pcg32& Source();
inline float Value() {
    return Source().Value();
}
inline float Range(float min, float max) {
    return Source().Range(min, max);
}
inline int32_t Range(int32_t min, int32_t maxExclusive) {
    return Source().Range(min, maxExclusive);
}
} // namespace Presentation
} // namespace Random

// 32-bit FNV-1a over the UTF-8 bytes of the text, as a signed value. Same on every build.
int32_t StringHash(std::string_view text);

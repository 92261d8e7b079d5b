/*
 * Seeds PCG32 generators and maps their raw draws to ranges, keeps separate sources for play and
 * presentation, and hashes text to a number.
 */
#include "engine/Random.hpp"

Pcg32::Pcg32(uint64_t seed, uint64_t stream) { Seed(seed, stream); }

void Pcg32::Seed(uint64_t seed, uint64_t stream) {
    state_ = 0;
    // The low bit keeps the increment odd, which the generator needs for its full period.
    inc_ = (stream << 1u) | 1u;
    Next();
    state_ += seed;
    Next();
}

float Pcg32::Value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    return float(Next() >> 8) / float((1u << 24) - 1u);
}

float Pcg32::Range(float min, float max) { return min + (max - min) * Value(); }

int32_t Pcg32::Range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the difference can exceed int32_t. For a span of 10 the limit
    // below is 4294967290, so the six highest draws are thrown away and each remainder stays
    // equally likely.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
    // Unbiased: reject the top partial bucket.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return int32_t(int64_t(min) + int64_t(r % span));
}

namespace Random {
Pcg32& Shared() {
    static Pcg32 shared;
    return shared;
}
namespace {
constexpr uint64_t kPresentationStream = 0x5bd1e995a3c1f2e7ULL;
}
Pcg32& Presentation::Source() {
    static Pcg32 presentation(0x853c49e6748fea9bULL, kPresentationStream);
    return presentation;
}
void Seed(uint64_t seed) {
    Shared().Seed(seed);
    Presentation::Source().Seed(seed, kPresentationStream);
}
} // namespace Random

int32_t StringHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return int32_t(h);
}

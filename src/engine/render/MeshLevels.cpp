/*
 * Rounds a drawing scale to a step, builds that step's mesh on first request and returns the kept
 * one afterwards.
 */
#include "engine/render/MeshLevels.hpp"

#include "engine/render/Shapes.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kStepsPerOctave = 2;
constexpr int kLowestStep = -16 * kStepsPerOctave; // 1/65536 px per unit
constexpr int kHighestStep = 16 * kStepsPerOctave; // 65536 px per unit
} // namespace

const Mesh& MeshLevels::Full() const {
    if (!full_) {
        full_ = std::make_unique<Mesh>();
        build_(*full_);
    }
    return *full_;
}

const Mesh& MeshLevels::At(float pixelsPerUnit) const {
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return Full();
    // Rounds up: 3 px per unit gives 3.17, so step 4, built for 4 px. The small subtraction stops
    // rounding error from lifting an exact step.
    int step = static_cast<int>(std::ceil(std::log2(pixelsPerUnit) * kStepsPerOctave - 1e-4f));
    step = std::clamp(step, kLowestStep, kHighestStep);
    for (const Level& l : levels_)
        if (l.step == step) return *l.mesh;
    auto mesh = std::make_unique<Mesh>();
    {
        Shapes::DetailScope detail(std::exp2(float(step) / kStepsPerOctave));
        build_(*mesh);
    }
    levels_.push_back({step, std::move(mesh)});
    // The mesh has its own allocation, so this reference survives growth of levels_.
    return *levels_.back().mesh;
}

// Mesh levels: one tessellation per half octave of on-screen scale, built once and kept.

#include "engine/render/MeshLevels.hpp"
#include "engine/render/Shapes.hpp"

#include <gtest/gtest.h>

namespace {
TEST(MeshLevels, OneLevelPerHalfOctaveFittingTheSizeOnScreen) {
    int builds = 0;
    MeshLevels levels([&](Mesh& m) {
        ++builds;
        Shapes::FillCircle(m, {0, 0}, 1, Color::White());
    });
    Mesh fixed;
    Shapes::FillCircle(fixed, {0, 0}, 1, Color::White());
    EXPECT_EQ(levels.Full().vertices.size(), fixed.vertices.size());
    EXPECT_EQ(levels.At(0).vertices.size(), fixed.vertices.size()); // unknown size
    EXPECT_EQ(levels.At(-3).vertices.size(), fixed.vertices.size());

    const Mesh& small = levels.At(9.0f);
    EXPECT_EQ(&levels.At(10.0f), &small); // 9 and 10 px share the step up to 11.3
    EXPECT_NE(&levels.At(12.0f), &small);
    const Mesh& large = levels.At(200.0f);
    EXPECT_LT(small.vertices.size(), large.vertices.size());
    EXPECT_LE(large.vertices.size(), fixed.vertices.size());
    int before = builds;
    levels.At(9.5f);
    levels.At(199.0f);
    EXPECT_EQ(builds, before);
    EXPECT_EQ(levels.levelCount(), 3u);
}
} // namespace

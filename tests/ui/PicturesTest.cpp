// The interface's named pictures: each fills most of the box it is given and stays inside it,
// and the two states of a toggle look different.

#include "engine/ui/Pictures.hpp"

#include <gtest/gtest.h>

#include <map>

TEST(Pictures, EachFitsItsBoxAndTogglesShowTwoStates) {
    const Bounds2 box = Bounds2::FromMinMax({10, 20}, {110, 120});
    std::map<std::string, size_t> vertices;
    for (const std::string& name : Pictures::Names()) {
        Mesh mesh;
        ASSERT_TRUE(Pictures::Build(name, mesh, box)) << name;
        ASSERT_FALSE(mesh.Empty()) << name;
        Bounds2 b = mesh.Bounds();
        const float fringe = 1.5f; // the anti-aliased edge may reach a pixel out
        EXPECT_GE(b.min.x, box.min.x - fringe) << name;
        EXPECT_GE(b.min.y, box.min.y - fringe) << name;
        EXPECT_LE(b.max.x, box.max.x + fringe) << name;
        EXPECT_LE(b.max.y, box.max.y + fringe) << name;
        EXPECT_GT(std::max(b.Size().x, b.Size().y), 50.0f) << name << " fills most of its box";
        vertices[name] = mesh.vertices.size();
    }
    for (auto [on, off] : {std::pair{"SoundOn", "SoundOff"},
                           {"MusicOn", "MusicOff"},
                           {"VibrationOn", "VibrationOff"},
                           {"MotionFull", "MotionReduced"}}) {
        ASSERT_TRUE(vertices.count(on) && vertices.count(off)) << on;
        EXPECT_NE(vertices[on], vertices[off]) << on << " and " << off << " differ";
    }
    EXPECT_FALSE(Pictures::Build("NoSuchPicture", *std::make_unique<Mesh>(), box));
}

// Each scene draws its texts with a default font of its own: the faces are shared, the atlases
// are not, so what one scene shows never repacks another's atlases.

#include "engine/render/SceneFont.hpp"
#include "engine/Engine.hpp"
#include "engine/render/Font.hpp"

#include <gtest/gtest.h>

TEST(SceneFont, EachSceneHasItsOwnAtlasesOnTheSameFaces) {
    Engine first, second;
    for (Engine* e : {&first, &second}) {
        e->RegisterScene("Text", [](Scene&) {});
        e->LoadSceneNow(0);
    }
    Font* mine = SceneFont::Of(*first.scene());
    Font* theirs = SceneFont::Of(*second.scene());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(SceneFont::Of(*first.scene()), mine) << "made once per scene";

    TextFormat format;
    format.size = 40;
    Mesh a, b;
    ASSERT_TRUE(mine->Build("Best 42", format, {}, Color::White(), a));
    EXPECT_EQ(mine->CachedAtlasCount(), 1);
    EXPECT_EQ(theirs->CachedAtlasCount(), 0) << "the other scene baked nothing";
    const uint32_t generation = theirs->AtlasGeneration();
    ASSERT_TRUE(theirs->Build("Best 42", format, {}, Color::White(), b));
    EXPECT_EQ(theirs->AtlasGeneration(), generation);
    EXPECT_EQ(a.vertices.size(), b.vertices.size()) << "the same faces lay out the same text";
    EXPECT_EQ(mine->Measure("Best 42", format).x, theirs->Measure("Best 42", format).x);
}

// The cube shows its energized part once its creature has eaten an Energy; only the look's
// first run hides it.

#include "game/looks/CubePlayer.hpp"
#include "LookScene.hpp"

#include <gtest/gtest.h>

namespace {
TEST(CubePlayer, ShowsTheEnergizedPartOnEnergyUntilDenergized) {
    LookScene s;
    Node* body = nullptr;
    Creature& creature = s.Holder(body);
    Node& look = s.Asleep("look", body);
    Node& energized = look.CreateChild("energizedMode");
    auto& cube = look.AddComponent<CubePlayer>();
    cube.energizedMode = &energized;
    LookScene::Wake(look);
    EXPECT_EQ(cube.creature, &creature);
    s.Frame();
    EXPECT_FALSE(energized.activeSelf()) << "hidden when the look first runs";

    creature.energizedEvent.Raise();
    EXPECT_TRUE(energized.activeSelf());
    look.SetActive(false);
    LookScene::Wake(look);
    s.Frames(3);
    EXPECT_TRUE(energized.activeSelf()) << "a new showing keeps it: the first run is over";

    creature.denergizedEvent.Raise();
    EXPECT_FALSE(energized.activeSelf());
}
} // namespace

/*
 * Tests the camera shake from the bottom up: the noise, a single fading shake, the component that
 * applies shakes, and CameraMaster, which starts the crash shake. On a node with a camera the
 * movement goes into the view's shakeOffset and the node stays where it is; without a camera the
 * node itself moves and is put back afterwards. Shakes advance with the scene's frames, so a time
 * scale of 0 freezes them in place.
 */
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TestScene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/CameraShake.hpp"
#include "game/cave/CameraShaker.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
TEST(SmoothNoise, StaysInRangeAndMovesSmoothly) {
    float previous = SmoothNoise(0, 7);
    // The steps cover 20 units of noise time, crossing many whole numbers, where a noise that
    // joins pieces together would show a jump. The limit of 0.005 per 0.001 allows a slope of 5, a
    // margin over the real bound for rounding.
    for (int i = 1; i < 20000; ++i) {
        float t = float(i) * 0.001f;
        float v = SmoothNoise(t, 7);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 1);
        ASSERT_LT(std::fabs(v - previous), 0.005f) << t; // slope stays under 4 per unit
        previous = v;
    }
    // Time and seed alone decide the value, so a repeated call gives the same result and another
    // seed a different one.
    EXPECT_EQ(SmoothNoise(3.25f, 1), SmoothNoise(3.25f, 1));
    EXPECT_NE(SmoothNoise(3.25f, 1), SmoothNoise(3.25f, 2));
}

TEST(CameraShake, FadesInThenOutAndEndsAtZero) {
    const float dt = 1.0f / 60;
    CameraShake shake(2, 4, 0.5f, 1.0f, 99);
    float peakFade = 0;
    int frames = 0;
    // The frame limit ends the loop if the shake never finishes; the duration check below then
    // fails instead of the test hanging.
    while (!shake.finished() && frames < 1000) {
        Vec3 v = shake.Update(dt);
        ++frames;
        // Each axis stays within the magnitude of 2 times the current fade, plus a little for
        // rounding.
        EXPECT_LE(std::fabs(v.x), 2 * shake.fade() + 1e-6f);
        EXPECT_LE(std::fabs(v.z), 2 * shake.fade() + 1e-6f);
        if (frames == 15) {
            EXPECT_NEAR(shake.fade(), 0.5f, 0.02f); // a quarter second in
        }
        peakFade = std::max(peakFade, shake.fade());
    }
    EXPECT_FLOAT_EQ(peakFade, 1);
    // There is no hold between the two fades: 0.5 s in and 1 s out make 1.5 s, or 90 frames.
    EXPECT_NEAR(frames * dt, 1.5f, 2 * dt); // fade-in plus fade-out
    EXPECT_EQ(shake.Update(dt), Vec3());
}

TEST(CameraShake, ZeroFadesAndBadValuesEndAtOnce) {
    // Without a fade-in the shake starts at full strength, and without a fade-out its first update
    // already ends it.
    CameraShake instant(1, 1, 0, 0, 1);
    EXPECT_FLOAT_EQ(instant.fade(), 1);
    EXPECT_EQ(instant.Update(0.016f), Vec3());
    EXPECT_TRUE(instant.finished());
    // NAN compares false with everything, so a plain timer test might never end such a shake.
    // Equality with a zero vector also fails if a NAN reaches the result.
    CameraShake bad(NAN, -3, -1, NAN, 1);
    EXPECT_EQ(bad.Update(0.016f), Vec3());
    EXPECT_TRUE(bad.finished());
}

struct ShakerFixture : ::testing::Test {
    TestScene t;
    Node* camera = nullptr;
    CameraShaker* shaker = nullptr;
    CameraMaster* master = nullptr;
    CameraComponent* view = nullptr;
    void SetUp() override {
        camera = &t.scene->CreateNode("Main Camera");
        camera->position = Vec3(0.25f, -1, -10);
        // CameraMaster adds the shaker and the camera view to its node, so both can be looked up
        // only after it.
        master = &camera->AddComponent<CameraMaster>();
        shaker = camera->GetComponent<CameraShaker>();
        view = camera->GetComponent<CameraComponent>();
    }
};

TEST_F(ShakerFixture, CrashShakeMovesTheCameraAndPutsItBackExactly) {
    ASSERT_EQ(CameraShaker::Of(*t.scene), shaker);
    ASSERT_NE(view, nullptr);
    master->PlayerCrashCameraShake();
    EXPECT_TRUE(shaker->shaking());
    float furthest = 0, biggestStep = 0;
    Vec2 previous;
    int frames = 0;
    while (shaker->shaking() && frames < 600) {
        t.Frame();
        ++frames;
        furthest = std::max(furthest, view->shakeOffset.Length());
        biggestStep = std::max(biggestStep, (view->shakeOffset - previous).Length());
        previous = view->shakeOffset;
    }
    // The longest offset possible, with both axes at their limit at once. The influence on x
    // stands for both axes.
    float limit = master->playerCrashMagnitude * shaker->positionInfluence.x * std::sqrt(2.0f);
    EXPECT_GT(furthest, 0.1f * limit);
    EXPECT_LE(furthest, limit);
    EXPECT_LT(biggestStep, 0.5f * limit); // moves along the noise, not jumping each frame
    EXPECT_NEAR(frames * t.step, master->playerCrashFadeIn + master->playerCrashFadeOut,
                2 * t.step);
    // Compared exactly: the offset is cleared at the end and not just faded to something small.
    EXPECT_EQ(view->shakeOffset, Vec2());
    EXPECT_EQ(camera->position, Vec3(0.25f, -1, -10)); // the camera itself never moved
}

TEST_F(ShakerFixture, PausedGameHoldsTheShake) {
    master->PlayerCrashCameraShake();
    t.Frames(5);
    Vec2 held = view->shakeOffset;
    // The offset has to be nonzero before the pause, or staying the same would prove nothing.
    EXPECT_NE(held, Vec2());
    t.engine.SetTimeScale(0);
    t.Frames(100);
    EXPECT_EQ(view->shakeOffset, held);
    EXPECT_TRUE(shaker->shaking());
}

// Both scenes are alive at once, so a shaker found through shared global state could be the wrong
// one.
TEST(CameraShaker, EachSceneShakesItsOwnCamera) {
    TestScene first, second;
    Node& firstCamera = first.scene->CreateNode("Camera");
    firstCamera.AddComponent<CameraMaster>();
    Node& secondCamera = second.scene->CreateNode("Camera");
    auto& master = secondCamera.AddComponent<CameraMaster>();
    master.PlayerCrashCameraShake();
    EXPECT_TRUE(secondCamera.GetComponent<CameraShaker>()->shaking());
    EXPECT_FALSE(firstCamera.GetComponent<CameraShaker>()->shaking())
        << "the scene woken first keeps its camera still";
}

TEST(CameraShaker, WithoutACameraShakesTheNodeAndRestoresItsPose) {
    TestScene t;
    Node& rig = t.scene->CreateNode("Rig");
    rig.position = Vec3(1, 2, 0);
    rig.rotation = 3;
    auto& shaker = rig.AddComponent<CameraShaker>();
    // The ten frames that follow end within this shake's 0.4 s, so the node is off its rest pose
    // when the second shake starts. Taking the pose anew at that point would leave the node
    // displaced for good.
    shaker.ShakeOnce(2, 10, 0.1f, 0.3f);
    t.Frames(10);
    EXPECT_NE(rig.position, Vec3(1, 2, 0));
    shaker.ShakeOnce(3, 10, 0, 0.5f); // mid-shake: the rest pose stays the first one
    t.Frames(120);
    EXPECT_FALSE(shaker.shaking());
    EXPECT_EQ(rig.position, Vec3(1, 2, 0));
    EXPECT_EQ(rig.rotation, 3);
}

TEST(CameraMaster, BringsItsCameraAndShakerAndOnlyWarnsWithoutOne) {
    TestScene t;
    Node& camera = t.scene->CreateNode("Camera");
    auto& master = camera.AddComponent<CameraMaster>();
    ASSERT_NE(camera.GetComponent<CameraShaker>(), nullptr);
    ASSERT_NE(camera.GetComponent<CameraComponent>(), nullptr);
    EXPECT_EQ(camera.GetComponent<CameraComponent>()->orthographicSize, master.orthographicSize);
    EXPECT_EQ(CameraShaker::Of(*t.scene), camera.GetComponent<CameraShaker>());
    // Once the camera is gone, Of must return null and not a pointer to the destroyed shaker.
    t.scene->Destroy(camera);
    t.Frame();
    ASSERT_EQ(CameraShaker::Of(*t.scene), nullptr);
    TestScene other;
    Node& bare = other.scene->CreateNode("Bare");
    // The node has to be inactive before the component is added, or CameraMaster would wake and
    // bring its own shaker.
    bare.SetActive(false); // asleep: no shaker is added
    auto& sleeping = bare.AddComponent<CameraMaster>();
    LogCapture log;
    sleeping.PlayerCrashCameraShake();
    EXPECT_TRUE(log.Contains("no camera shaker"));
    (void)master;
}
} // namespace

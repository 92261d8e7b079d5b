// The shifting parts: eyes, bones and the robot's eye move in legs that start from the last
// placed point, last their drawn duration, head for targets in their ranges and pause with
// game time.

#include "LookScene.hpp"
#include "game/looks/CatEnemy.hpp"
#include "game/looks/Glitch.hpp"
#include "game/looks/RobotEnemyEye.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// One shifting part under test: the component on its own node and the part it moves.
struct Rig {
    Node* holder = nullptr;
    Node* part = nullptr;
};

struct ShiftCase {
    std::string name;
    // Builds the component with one leg time of exactly 4 frames and a fixed target.
    std::function<Rig(LookScene&, Vec3 start)> build;
    Vec2 target;    // where every leg heads
    int waitFrames; // frames the part rests before each leg
    bool keepsY;    // the leg leaves y where it is: a bone is placed on its target at once
};

constexpr float kLeg = 4 * LookScene::kStep; // seconds

std::vector<ShiftCase> Cases() {
    return {
        {"Glitch",
         [](LookScene& s, Vec3 start) {
             Node& face = s.Asleep("face");
             Node& eye = face.CreateChild("leftEye");
             eye.position = start;
             auto& g = face.AddComponent<Glitch>();
             g.eyeTimeRange = {kLeg, kLeg};
             g.eyeXRange = {0.4f, 0.4f};
             g.eyeYRange = {0.8f, 0.8f};
             g.leftEye = &eye;
             return Rig{&face, &eye};
         },
         {0.4f, 0.8f},
         0,
         false},
        {"RobotEnemyEye",
         [](LookScene& s, Vec3 start) {
             Node& eye = s.Asleep("eye");
             eye.position = start;
             auto& r = eye.AddComponent<RobotEnemyEye>();
             r.eyeShiftIntervalRange = {2 * LookScene::kStep, 2 * LookScene::kStep};
             r.eyeShiftTimeRange = {kLeg, kLeg};
             r.eyeRange = 0; // every glance heads for the eye's origin
             return Rig{&eye, &eye};
         },
         {0, 0},
         2,
         false},
        {"CatEnemy",
         [](LookScene& s, Vec3 start) {
             Node& tail = s.Asleep("tail");
             Node& bone = tail.CreateChild("bone_0");
             bone.position = start;
             auto& c = tail.AddComponent<CatEnemy>();
             c.boneTimeRange = {kLeg, kLeg};
             c.boneXRange = {0.4f, 0.4f};
             c.bone_0 = &bone;
             return Rig{&tail, &bone};
         },
         {0.4f, 0},
         0,
         true},
    };
}

void PrintTo(const ShiftCase& c, std::ostream* out) { *out << c.name; }

class ShiftingParts : public testing::TestWithParam<ShiftCase> {};

// The places each leg puts the part, frame by frame: S + (E - S) * t / D for t < D, then the
// next leg from the last of them.
TEST_P(ShiftingParts, LegsStartFromTheLastPlacedPointAndNeverReachTheirTarget) {
    const ShiftCase& c = GetParam();
    LookScene s;
    Vec3 start{-0.2f, 0.1f, 0.5f};
    Rig rig = c.build(s, start);
    LookScene::Wake(*rig.holder);

    Vec2 expected = start.xy();
    if (c.name == "CatEnemy") expected.x = 0.4f; // placed in its range before the first leg
    auto target = c.target;
    if (c.keepsY) target.y = expected.y;
    for (int leg = 0; leg < 3; ++leg) {
        for (int w = 0; w < c.waitFrames; ++w)
            s.Frame();
        Vec2 legStart = expected;
        for (int frame = 0; frame < 4; ++frame) {
            Vec2 want = legStart + (target - legStart) * (float(frame) / 4);
            EXPECT_NEAR(rig.part->position.x, want.x, 1e-5f)
                << c.name << " leg " << leg << " frame " << frame;
            EXPECT_NEAR(rig.part->position.y, want.y, 1e-5f)
                << c.name << " leg " << leg << " frame " << frame;
            EXPECT_EQ(rig.part->position.z, 0) << "a placed part sits at z 0";
            expected = want;
            s.Frame();
        }
        if (legStart.x != target.x || legStart.y != target.y) {
            EXPECT_FALSE(expected.x == target.x && expected.y == target.y)
                << "the target is never placed";
        }
    }
}

TEST_P(ShiftingParts, StandStillWhileTheGameIsPausedAndStopWhenHidden) {
    const ShiftCase& c = GetParam();
    LookScene s;
    Rig rig = c.build(s, {-0.2f, 0.1f, 0});
    LookScene::Wake(*rig.holder);
    s.Frames(c.waitFrames + 1);
    Vec3 before = rig.part->position;
    s.Pause(true);
    s.Frames(10);
    EXPECT_EQ(rig.part->position, before) << "legs count game time";
    s.Pause(false);
    s.Frame();
    if (!c.keepsY) { EXPECT_NE(rig.part->position, before) << "and go on when it resumes"; }

    rig.holder->SetActive(false);
    Vec3 hidden = rig.part->position;
    s.Frames(10);
    EXPECT_EQ(rig.part->position, hidden);
    EXPECT_EQ(s.scene->routineCount(), 0u) << "hiding ends the routines";
}

INSTANTIATE_TEST_SUITE_P(Looks, ShiftingParts, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Legs with drawn times and targets: every leg lasts a whole number of frames within the time
// range, and the part never leaves the box of its target ranges (it starts inside it).
TEST(ShiftingParts, LegsDrawTheirDurationsAndTargetsFromTheRanges) {
    LookScene s;
    Node& face = s.Asleep("face");
    Node& left = face.CreateChild("leftEye");
    Node& right = face.CreateChild("rightEye");
    auto& g = face.AddComponent<Glitch>();
    g.eyeTimeRange = {4 * LookScene::kStep, 8 * LookScene::kStep};
    g.eyeXRange = {-0.1f, 0.2f};
    g.eyeYRange = {0.05f, 0.3f};
    g.leftEye = &left;
    g.rightEye = &right;
    left.position = right.position = {0.0f, 0.1f, 0};
    LookScene::Wake(face);

    std::vector<Vec3> trail{left.position};
    for (int i = 0; i < 400; ++i) {
        s.Frame();
        trail.push_back(left.position);
        for (Node* eye : {&left, &right}) {
            EXPECT_GE(eye->position.x, -0.1f - 1e-6f);
            EXPECT_LE(eye->position.x, 0.2f + 1e-6f);
            EXPECT_GE(eye->position.y, 0.05f - 1e-6f);
            EXPECT_LE(eye->position.y, 0.3f + 1e-6f);
        }
    }
    EXPECT_NE(left.position, right.position) << "each eye keeps its own timetable";
    // A leg begins by placing the part where it already is: a frame without motion.
    std::vector<int> legStarts;
    for (size_t i = 1; i < trail.size(); ++i)
        if (trail[i] == trail[i - 1]) legStarts.push_back(int(i));
    ASSERT_GT(legStarts.size(), 20u);
    for (size_t i = 1; i < legStarts.size(); ++i) {
        int frames = legStarts[i] - legStarts[i - 1];
        EXPECT_GE(frames, 4);
        EXPECT_LE(frames, 8);
    }
}

TEST(ShiftingParts, TheRobotEyeWithNoRangeStaysAtItsOrigin) {
    LookScene s;
    Node& eye = s.Asleep("eye");
    auto& r = eye.AddComponent<RobotEnemyEye>();
    r.eyeRange = 0;
    LookScene::Wake(eye);
    EXPECT_EQ(r.eye, &eye) << "the eye is the component's own object";
    for (int i = 0; i < 300; ++i) {
        s.Frame();
        ASSERT_EQ(eye.position, Vec3(0, 0, 0)) << "frame " << i;
    }
}

TEST(ShiftingParts, ShowingAgainStartsTheLegsAfreshFromWhereThePartWasLeft) {
    LookScene s;
    Node& tail = s.Asleep("tail");
    Node& bone = tail.CreateChild("bone_1");
    bone.position = {0, -0.3f, 0};
    auto& cat = tail.AddComponent<CatEnemy>();
    cat.boneTimeRange = {kLeg, kLeg};
    cat.boneXRange = {-0.05f, 0.05f};
    cat.bone_1 = &bone;
    LookScene::Wake(tail);
    s.Frames(6);
    tail.SetActive(false);
    Vec3 left = bone.position;
    LookScene::Wake(tail);
    EXPECT_EQ(bone.position.y, left.y) << "a bone sways only sideways";
    EXPECT_NE(bone.position.x, left.x) << "a new showing places the bone anew in its range";
    EXPECT_GE(bone.position.x, -0.05f);
    EXPECT_LE(bone.position.x, 0.05f);
}
} // namespace

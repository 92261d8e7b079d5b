#pragma once
// SwipeMaster: the touch controller's mode; in swipe mode it records where and when each
// touch begins and ends and measures it against a travel and a time threshold.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/scenedata/Tunable.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>

class Schema;

class SwipeMaster : public Component {
  public:
    enum class ControlMode : int32_t { Buttons = 0, Swipe = 1 };
    friend constexpr std::array<std::pair<std::string_view, ControlMode>, 2>
    EnumNames(ControlMode) {
        return {{{"Buttons", ControlMode::Buttons}, {"Swipe", ControlMode::Swipe}}};
    }
    using Clock = std::chrono::system_clock; // the device's wall clock

    // clang-format off
#define BITCAVE_SWIPE_MASTER_TUNABLES(X) \
    X(ControlMode, controlMode, ControlMode::Buttons, , "\"Buttons\" steers; \"Swipe\" only records touches") \
    X(float, swipeThreshold, 120, .Between(0.0f, 100000.0f), "screen pixels of horizontal travel that make a touch a swipe") \
    X(float, timeThreshold, 0.4f, .Min(0.0f), "seconds: longer touches are not swipes")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_SWIPE_MASTER_TUNABLES)
    Vec2 fingerDown;            // where the last touch began, then where it ended
    Clock::time_point fingerDownTime;
    Vec2 fingerUp; // where the last touch began
    Clock::time_point fingerUpTime;
    // The last measured touch: whether it was short enough, and whether it travelled far
    // enough. Swipes steer nothing yet: the game is steered with the buttons.
    bool lastTouchCounted = false;
    bool lastTouchSwiped = false;
    Clock::time_point (*now)() = &Clock::now; // replaced by tests

    void Describe(Schema& s);
    void Update() override;

  private:
    void Began(Vec2 position);
    void Ended(Vec2 position);
    void Measure();
};

#pragma once
// AnimatorDefinition: an interface animation as scene data. States hold a pose (the values the
// widgets tween to when the state is entered), a clip (keyframed tracks played from the state's
// start) and timed calls; transitions lead from a state (or "Any") to another on a trigger, over
// a duration with an easing curve. Float parameters can drive a state's playback speed.

#include "engine/Result.hpp"
#include "engine/ui/Ease.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Schema;
class UiActions;

enum class UiProperty {
    Opacity, // the widget's group alpha (a renderer's colour alpha off the interface)
    X,       // position offset, reference pixels (world units off the interface)
    Y,
    Scale, // both axes
    ScaleX,
    ScaleY,
    Active,       // switched on at the start of its tween, off at its end
    Interactable, // a panel's (or a button's) switch, set at the start
};

struct AnimatorDefinition {
    struct Value {          // one property of a pose
        std::string target; // a widget name; "self" is the animator's own object
        UiProperty property = UiProperty::Opacity;
        float value = 0;
        float delay = 0;     // seconds after the state is entered
        float duration = -1; // seconds; below 0: the transition's duration
        bool hasEase = false;
        Ease ease = Ease::OutCubic;
    };
    struct Track { // keyframes of one property
        std::string target;
        UiProperty property = UiProperty::Scale;
        std::vector<float> times; // seconds, ascending
        std::vector<float> values;
        Ease ease = Ease::OutQuad; // between keys
        float Sample(float t) const;
        float Length() const { return times.empty() ? 0 : times.back(); }
    };
    struct Call {
        float time = 0;   // seconds after the state (or transition) began
        std::string call; // actions, as UiActions reads them
    };
    struct State {
        std::string name;
        std::vector<Value> pose;
        std::vector<Track> clip;
        std::vector<Call> events;   // sorted by time
        bool loop = false;          // the clip repeats
        std::string speedParameter; // a parameter that scales the clip's speed
        std::string next;           // a state entered on its own after `after` seconds
        float after = -1;           // below 0: when the clip ends
        float nextDuration = 0;     // seconds of the move into `next`
        float ClipLength() const;
    };
    struct Transition {
        std::string from = "Any"; // a state, or "Any"
        std::string trigger;
        std::string to;
        float duration = 0.3f; // seconds
        Ease ease = Ease::OutCubic;
        std::vector<Call> events;
    };

    std::string entry;            // the first state; the first one listed when not given
    bool gameTime = false;        // follows game time (stops in a pause) instead of real time
    bool restartOnEnable = false; // back to the entry state whenever its object turns on
    std::map<std::string, float, std::less<>> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string incomplete; // after Describe: where a required key is missing, if anywhere

    // What the scene data may refer to: actions that exist and widgets that exist.
    struct Checks {
        const UiActions* actions = nullptr;             // null: calls are not checked
        std::function<bool(std::string_view)> isTarget; // null: targets are not checked
    };
    void Describe(Schema& s, const Checks& checks);

    int StateIndex(std::string_view name) const; // -1 when there is none
    bool HasTrigger(std::string_view trigger) const;
};

// The scene data's names of the easing curves, for other tables that take one.
void DescribeEase(Schema& s, std::string_view key, Ease& ease);

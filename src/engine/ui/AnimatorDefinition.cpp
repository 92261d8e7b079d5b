/*
 * Reads an animator's states, parameters and transitions from scene data through a Schema, and
 * answers lookups on the result. Describe gathers the state names first, then fills each state
 * through the pose, clip and call helpers, and reads the transitions last. The helpers also
 * reshape the data: calls are sorted by time, pose rows are split into single-property values, and
 * each track ends up with one value per key time, which Track::Sample relies on when it indexes
 * both lists together.
 */
#include "engine/ui/AnimatorDefinition.hpp"

#include "engine/Math.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/UiActions.hpp"

#include <algorithm>
#include <set>

// A curve added to Ease needs a row here to be named in scene data, as well as a case in Evaluate.
void DescribeEase(Schema& s, std::string_view key, Ease& ease) {
    s.Enum(key, ease,
           {{"Linear", Ease::Linear},
            {"InQuad", Ease::InQuad},
            {"OutQuad", Ease::OutQuad},
            {"InOutQuad", Ease::InOutQuad},
            {"InCubic", Ease::InCubic},
            {"OutCubic", Ease::OutCubic},
            {"InOutCubic", Ease::InOutCubic},
            {"InBack", Ease::InBack},
            {"OutBack", Ease::OutBack},
            {"InOutBack", Ease::InOutBack},
            {"OutElastic", Ease::OutElastic},
            {"SmoothStep", Ease::SmoothStep},
            {"Step", Ease::Step}});
}

// Finds the first key at or after t and blends towards it from the key before; outside the keys
// the nearest end value holds. With times 0, 1, 3, values 0, 10, 20 and a Linear ease, t = 2 is
// halfway through the second span and gives 15.
float AnimatorDefinition::Track::Sample(float t) const {
    if (times.empty()) return 0;
    if (t <= times.front()) return values.front();
    for (size_t i = 0; i + 1 < times.size(); ++i) {
        if (t > times[i + 1]) continue;
        float span = times[i + 1] - times[i];
        // Two keys may share a time to make a jump: exactly at that time the earlier key applies,
        // just after it the later one.
        float f = span > 0 ? (t - times[i]) / span : 1;
        // Unclamped, because the Back and Elastic curves pass outside 0 to 1 and their overshoot
        // has to survive the blend.
        return LerpUnclamped(values[i], values[i + 1], Evaluate(ease, f));
    }
    return values.back();
}

float AnimatorDefinition::State::ClipLength() const {
    float length = 0;
    for (const Track& t : clip)
        length = std::max(length, t.Length());
    return length;
}

// Among states with the same name, the first one wins.
int AnimatorDefinition::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

bool AnimatorDefinition::HasTrigger(std::string_view trigger) const {
    return std::any_of(transitions.begin(), transitions.end(),
                       [&](const Transition& t) { return t.trigger == trigger; });
}

namespace {
constexpr float kLongestAnimation = 3600.0f; // seconds
// DescribeClip spells these names out again in its OneOf list, so the two have to change together.
constexpr std::pair<std::string_view, UiProperty> kNumberProperties[] = {
    {"opacity", UiProperty::Opacity},
    {"x", UiProperty::X},
    {"y", UiProperty::Y},
    {"scale", UiProperty::Scale},
    {"scaleX", UiProperty::ScaleX},
    {"scaleY", UiProperty::ScaleY},
};

void DescribeTarget(Schema& s, std::string& target, const AnimatorDefinition::Checks& checks) {
    s.Field("target", target)
        .Check(
            [&](const std::string& t) {
                return t == "self" || !checks.isTarget || checks.isTarget(t);
            },
            "must name a widget (or \"self\")");
    if (!s.Has("target")) target = "self";
}

void DescribeCalls(Schema& s, std::string_view key, std::vector<AnimatorDefinition::Call>& calls,
                   const AnimatorDefinition::Checks& checks) {
    s.Field(key, calls, [&](Schema& row, AnimatorDefinition::Call& c) {
        row.Field("time", c.time).Between(0.0f, kLongestAnimation);
        std::string problem;
        // The text must be in c.call before it is resolved, and resolved before the check, which
        // reports the resolver's own error.
        auto rule = row.Field("call", c.call);
        if (checks.actions)
            if (auto r = checks.actions->Resolve(c.call); !r) problem = r.error();
        rule.Check([&](const std::string&) { return problem.empty(); }, problem);
    });
    // Stable, so calls at equal times keep their file order.
    std::stable_sort(calls.begin(), calls.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

// A row may set several properties of one target. Each property key present becomes its own Value,
// copied from a base holding the shared target, delay, duration and ease. A row with x, active and
// opacity gives three values in the order opacity, x, active, since the tables set the order, not
// the file.
void DescribePose(Schema& s, std::vector<AnimatorDefinition::Value>& pose,
                  const AnimatorDefinition::Checks& checks) {
    struct Row {
        std::vector<AnimatorDefinition::Value> values;
    };
    std::vector<Row> rows;
    s.Field("pose", rows, [&](Schema& r, Row& row) {
        AnimatorDefinition::Value base;
        DescribeTarget(r, base.target, checks);
        r.Field("delay", base.delay).Between(0.0f, kLongestAnimation);
        r.Field("duration", base.duration).Between(0.0f, kLongestAnimation);
        if (r.Has("ease")) {
            base.hasEase = true;
            DescribeEase(r, "ease", base.ease);
        }
        for (auto [key, property] : kNumberProperties) {
            if (!r.Has(key)) continue;
            AnimatorDefinition::Value v = base;
            v.property = property;
            auto rule = r.Field(key, v.value);
            if (property == UiProperty::Opacity) rule.Between(0.0f, 1.0f);
            else
                rule.Between(-100000.0f, 100000.0f);
            row.values.push_back(v);
        }
        for (auto [key, property] :
             {std::pair<std::string_view, UiProperty>{"active", UiProperty::Active},
              {"interactable", UiProperty::Interactable}}) {
            if (!r.Has(key)) continue;
            bool on = false;
            r.Field(key, on);
            AnimatorDefinition::Value v = base;
            v.property = property;
            v.value = on ? 1.0f : 0.0f;
            row.values.push_back(v);
        }
    });
    for (Row& row : rows)
        pose.insert(pose.end(), row.values.begin(), row.values.end());
}

void DescribeClip(Schema& s, std::vector<AnimatorDefinition::Track>& clip,
                  const AnimatorDefinition::Checks& checks) {
    s.Field("clip", clip, [&](Schema& r, AnimatorDefinition::Track& t) {
        DescribeTarget(r, t.target, checks);
        std::string property = "scale";
        r.Field("property", property).OneOf({"opacity", "x", "y", "scale", "scaleX", "scaleY"});
        for (auto [key, p] : kNumberProperties)
            if (key == property) t.property = p;
        r.Field("times", t.times)
            .Between(0.0f, kLongestAnimation)
            .NonEmpty()
            .Check([](const std::vector<float>& v) { return std::is_sorted(v.begin(), v.end()); },
                   "must go up");
        // Has to come after times, whose size the check compares against.
        r.Field("values", t.values)
            .Check([&](const std::vector<float>& v) { return v.size() == t.times.size(); },
                   "must have one value for each time")
            .Between(-100000.0f, 100000.0f);
        DescribeEase(r, "ease", t.ease);
        // Evens out the lengths even when the check above fails, so Sample can't index past the
        // end: three times with two values get a third value of 0.
        if (t.values.size() != t.times.size()) t.values.resize(t.times.size(), 0.0f);
    });
}
} // namespace

void AnimatorDefinition::Describe(Schema& s, const Checks& checks) {
    // The state names first, so references to states later in the file can be checked.
    std::set<std::string, std::less<>> names;
    s.Each("states", [&](std::string_view name, Schema&) { names.emplace(name); });
    auto isState = [&](const std::string& n) { return names.count(n) > 0; };

    s.Each("states", [&](std::string_view name, Schema& st) {
        State state;
        state.name = std::string(name);
        DescribePose(st, state.pose, checks);
        DescribeClip(st, state.clip, checks);
        DescribeCalls(st, "events", state.events, checks);
        st.Field("loop", state.loop);
        st.Field("speedParameter", state.speedParameter);
        st.Field("next", state.next).Check(isState, "must name a state");
        st.Field("after", state.after).Between(0.0f, kLongestAnimation);
        st.Field("nextDuration", state.nextDuration).Between(0.0f, kLongestAnimation);
        states.push_back(std::move(state));
    });
    // Set before the key is read, so a given entry replaces this default.
    if (!states.empty()) entry = states.front().name;
    s.Field("entry", entry).Check(isState, "must name a state");
    s.Field("gameTime", gameTime);
    s.Field("restartOnEnable", restartOnEnable);

    struct Parameter {
        std::string name;
        float value = 0;
    };
    std::vector<Parameter> rows;
    s.Field("parameters", rows, [](Schema& p, Parameter& row) {
        p.Field("name", row.name).NonEmpty();
        p.Field("value", row.value);
    });
    // A name listed twice keeps its last value.
    for (const Parameter& p : rows)
        parameters[p.name] = p.value;
    // A speed parameter that is used but not declared starts at 1, which leaves the speed
    // unscaled; declared values are untouched.
    for (const State& st : states)
        if (!st.speedParameter.empty() && !parameters.count(st.speedParameter))
            parameters[st.speedParameter] = 1.0f;

    s.Field("transitions", transitions, [&](Schema& t, Transition& tr) {
        t.Field("from", tr.from)
            .Check([&](const std::string& n) { return n == "Any" || isState(n); },
                   "must name a state or be \"Any\"");
        t.Field("trigger", tr.trigger).NonEmpty();
        t.Field("to", tr.to).Check(isState, "must name a state");
        // Only the first incomplete transition is recorded; later ones don't overwrite it.
        if ((!t.Has("trigger") || !t.Has("to")) && incomplete.empty())
            incomplete = t.Path() + ": a transition needs a trigger and a state to go to";
        t.Field("duration", tr.duration).Between(0.0f, kLongestAnimation);
        DescribeEase(t, "ease", tr.ease);
        DescribeCalls(t, "events", tr.events, checks);
    });
}

/*
 * Plays a state machine whose states move properties of widgets. Bind turns the definition's names
 * into node pointers and callable functions, then enters the entry state. Enter is the one way
 * into a state: it resets the clock, turns the pose into tweens and queues the transition's calls.
 * Update then steps the tweens, advances the state time, samples the clip, runs the calls that are
 * due and moves on to the next state. Calls and property changes can themselves enter a state, so
 * the code compares entered_ with a saved mark and stops when they differ.
 */
#include "engine/ui/Animator.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Math.hpp"
#include "engine/Node.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiActions.hpp"

#include <cmath>

// A RectTransform takes precedence over the node's own transform. Scale reads only the x axis, and
// opacity with nothing to read it from counts as 1.
float Animator::Property::Get() const {
    switch (property) {
    case UiProperty::Opacity:
        if (rect) return rect->alpha;
        if (auto* r = node->GetComponent<MeshRenderer>()) return r->color.a;
        return 1;
    case UiProperty::X:
        return rect ? rect->position.x : node->position.x;
    case UiProperty::Y:
        return rect ? rect->position.y : node->position.y;
    case UiProperty::Scale:
    case UiProperty::ScaleX:
        return rect ? rect->scale.x : node->scale.x;
    case UiProperty::ScaleY:
        return rect ? rect->scale.y : node->scale.y;
    case UiProperty::Active:
        return node->activeSelf() ? 1.0f : 0.0f;
    case UiProperty::Interactable:
        if (panel) return panel->interactable ? 1.0f : 0.0f;
        return button && button->interactable ? 1.0f : 0.0f;
    }
    return 0;
}

// Switches arrive as floats and count as on above 0.5. Opacity is clamped to 0..1, while positions
// and scales take the value as it is.
void Animator::Property::Set(float v) const {
    switch (property) {
    case UiProperty::Opacity:
        if (rect)
            rect->alpha = Clamp01(v);
        else if (auto* r = node->GetComponent<MeshRenderer>())
            r->color.a = Clamp01(v);
        break;
    case UiProperty::X:
        (rect ? rect->position.x : node->position.x) = v;
        break;
    case UiProperty::Y:
        (rect ? rect->position.y : node->position.y) = v;
        break;
    case UiProperty::Scale:
        if (rect)
            rect->scale = {v, v};
        else
            node->scale.x = node->scale.y = v;
        break;
    case UiProperty::ScaleX:
        (rect ? rect->scale.x : node->scale.x) = v;
        break;
    case UiProperty::ScaleY:
        (rect ? rect->scale.y : node->scale.y) = v;
        break;
    case UiProperty::Active:
        node->SetActive(v > 0.5f);
        break;
    case UiProperty::Interactable:
        if (panel)
            panel->interactable = v > 0.5f;
        else if (button)
            button->interactable = v > 0.5f;
        break;
    }
}

Animator* Animator::On(const Node& node, std::string_view name) {
    for (auto& c : node.components())
        if (auto* a = dynamic_cast<Animator*>(c.get()))
            if (name.empty() || a->name == name) return a;
    return nullptr;
}

// An empty target means this object, like "self". The component pointers are looked up once and
// reused every frame, so the widget and those components must outlive the binding.
Result<Animator::Property> Animator::Resolve(const std::string& target, UiProperty property,
                                             const WidgetFinder& findWidget) {
    Node* n =
        target == "self" || target.empty() ? &node() : (findWidget ? findWidget(target) : nullptr);
    if (!n) return MakeError("animator " + name + ": no widget named \"" + target + "\"");
    Property p;
    p.node = n;
    p.rect = n->GetComponent<RectTransform>();
    p.panel = n->GetComponent<Panel>();
    p.button = n->GetComponent<Button>();
    p.property = property;
    if (property == UiProperty::Interactable && !p.panel && !p.button)
        return MakeError("animator " + name + ": \"" + target +
                         "\" has no panel or button to switch");
    return p;
}

Result<void> Animator::Bind(std::shared_ptr<const AnimatorDefinition> definition,
                            const UiActions& actions, const WidgetFinder& findWidget) {
    // Bound poses and tracks point into the definition, so the shared pointer has to be held as
    // long as states_ is in use.
    definition_ = std::move(definition);
    states_.clear();
    transitionCalls_.clear();
    tweens_.clear();
    pending_.clear();
    parameters_ = definition_->parameters;
    unscaledTime = !definition_->gameTime;
    restartOnEnable = definition_->restartOnEnable;
    auto resolveCalls = [&](const std::vector<AnimatorDefinition::Call>& calls,
                            std::vector<BoundCall>& out) -> Result<void> {
        for (const auto& c : calls) {
            auto fn = actions.Resolve(c.call);
            if (!fn) return MakeError("animator " + name + ": " + fn.error());
            out.push_back({c.time, std::move(*fn)});
        }
        return {};
    };
    for (const AnimatorDefinition::State& st : definition_->states) {
        BoundState bound;
        for (const auto& v : st.pose) {
            auto p = Resolve(v.target, v.property, findWidget);
            if (!p) return MakeError(p.error());
            bound.pose.push_back({*p, &v});
        }
        for (const auto& t : st.clip) {
            auto p = Resolve(t.target, t.property, findWidget);
            if (!p) return MakeError(p.error());
            bound.clip.push_back({*p, &t});
        }
        if (auto r = resolveCalls(st.events, bound.events); !r) return r;
        bound.clipLength = st.ClipLength();
        states_.push_back(std::move(bound));
    }
    // transitionCalls_ runs parallel to the definition's transitions: SetTrigger uses one index
    // for both, so a transition without calls still gets an empty list.
    for (const auto& t : definition_->transitions) {
        transitionCalls_.emplace_back();
        if (auto r = resolveCalls(t.events, transitionCalls_.back()); !r) return r;
    }
    int entry = definition_->StateIndex(definition_->entry);
    if (entry < 0 && !states_.empty()) entry = 0;
    if (entry >= 0) Enter(entry, 0, Ease::Linear, nullptr, false);
    // Must follow Enter, which sets the flag to true; cleared here, it makes the first Update run
    // the entry state's calls at time 0.
    callsStarted_ = false;
    return {};
}

const std::string& Animator::CurrentState() const {
    // Static, so the returned reference stays valid when there is no state.
    static const std::string none;
    return definition_ && state_ >= 0 ? definition_->states[size_t(state_)].name : none;
}

// The first transition in definition order that fits wins, so an "Any" entry placed early hides
// later, more specific ones. Only a trigger unknown to the definition is logged.
void Animator::SetTrigger(std::string_view trigger) {
    if (!definition_ || state_ < 0) return;
    const std::string& current = definition_->states[size_t(state_)].name;
    for (size_t i = 0; i < definition_->transitions.size(); ++i) {
        const auto& t = definition_->transitions[i];
        if (t.trigger != trigger || (t.from != "Any" && t.from != current)) continue;
        Enter(definition_->StateIndex(t.to), t.duration, t.ease, &transitionCalls_[i], true);
        return;
    }
    if (!definition_->HasTrigger(trigger))
        Log::Warning("animator " + name + " has no trigger \"" + std::string(trigger) + "\"");
}

void Animator::Play(std::string_view stateName, float duration) {
    int index = definition_ ? definition_->StateIndex(stateName) : -1;
    if (index < 0) {
        Log::Warning("animator " + name + " has no state \"" + std::string(stateName) + "\"");
        return;
    }
    // No transition is involved, so no transition calls are queued, but the state's own calls at
    // time 0 do run.
    Enter(index, duration, Ease::OutCubic, nullptr, true);
}

void Animator::SetFloat(std::string_view parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end())
        parameters_.emplace(std::string(parameter), value);
    else
        it->second = value;
}

float Animator::GetFloat(std::string_view parameter) const {
    auto it = parameters_.find(parameter);
    return it == parameters_.end() ? 0.0f : it->second;
}

void Animator::StartTween(const Property& p, float to, float delay, float duration, Ease ease) {
    // One tween per node and property: the new one replaces the old and starts from the value on
    // screen, so a fade interrupted at 0.4 continues from 0.4. Scale and ScaleX count as different
    // properties here.
    std::erase_if(tweens_, [&](const Tween& t) { return t.property.SameAs(p); });
    tweens_.push_back({p, p.Get(), to, delay, duration, 0, ease});
}

void Animator::Enter(int index, float duration, Ease ease, const std::vector<BoundCall>* calls,
                     bool runCalls) {
    if (index < 0 || index >= int(states_.size())) return;
    ++entered_;
    // If anything below enters another state, entered_ moves past this mark and the rest of this
    // entry is abandoned.
    const uint32_t mark = entered_;
    state_ = index;
    stateTime_ = 0;
    nextCall_ = 0;
    clipDone_ = false;
    callsStarted_ = true;
    // Calls still waiting from the previous transition are dropped, not run late.
    pending_.clear();
    const BoundState& st = states_[size_t(index)];
    for (const BoundValue& bv : st.pose) {
        const AnimatorDefinition::Value& v = *bv.value;
        // A negative duration in the pose means "use the transition's".
        float d = v.duration >= 0 ? v.duration : duration;
        switch (v.property) {
        case UiProperty::Active: // on at the start, off once the rest has faded
            // With delay 0.1 and d 0.3, a value of 1 switches at 0.1 and a value of 0 at 0.4.
            StartTween(bv.property, v.value, v.delay + (v.value > 0.5f ? 0 : d), 0, Ease::Step);
            break;
        case UiProperty::Interactable:
            StartTween(bv.property, v.value, v.delay, 0, Ease::Step);
            break;
        default:
            StartTween(bv.property, v.value, v.delay, d, v.hasEase ? v.ease : ease);
            break;
        }
    }
    if (calls)
        for (const BoundCall& c : *calls)
            pending_.push_back({c.time, &c.call});
    // Comes after the tweens have recorded their starting values. The zero step then finishes
    // tweens with no delay and no duration, which is how a zero-length entry shows its pose at
    // once.
    ApplyClip();
    StepTweens(0);
    if (mark != entered_ || !runCalls) return;
    RunPending(0);
    if (mark != entered_) return;
    RunCallsUpTo(0);
}

void Animator::StepTweens(float dt) {
    struct Apply {
        Property property;
        float value;
    };
    // The first 32 values sit on the stack, so a usual step needs no heap; the rest spill into the
    // vector.
    Apply applies[32];
    std::vector<Apply> more;
    size_t count = 0;
    for (size_t i = 0; i < tweens_.size();) {
        Tween& t = tweens_[i];
        t.elapsed += dt;
        float local = t.elapsed - t.delay;
        if (local < 0) {
            ++i;
            continue;
        }
        // With delay 0.1, duration 0.4 and elapsed 0.3, local is 0.2 and f is 0.5. Zero duration
        // jumps straight to the end value.
        float f = t.duration > 0 ? local / t.duration : 1.0f;
        if (f > 1 - 1e-5f) f = 1; // summed frame steps fall a hair short
        Apply a{t.property, LerpUnclamped(t.from, t.to, Evaluate(t.ease, f))};
        if (count < 32)
            applies[count++] = a;
        else
            more.push_back(a);
        if (f >= 1)
            tweens_.erase(tweens_.begin() + long(i));
        else
            ++i;
    }
    // Set after the list is settled: switching objects on or off runs other code.
    for (size_t i = 0; i < count; ++i)
        applies[i].property.Set(applies[i].value);
    for (const Apply& a : more)
        a.property.Set(a.value);
}

void Animator::ApplyClip() {
    if (clipDone_ || state_ < 0) return;
    const BoundState& st = states_[size_t(state_)];
    const bool loop = definition_->states[size_t(state_)].loop && st.clipLength > 0;
    // A loop of length 2 at state time 5 samples at 1. Otherwise the small offset lets a time that
    // falls a hair short still reach its key.
    float t = loop ? std::fmod(stateTime_, st.clipLength) : stateTime_ + 1e-5f;
    for (const BoundTrack& bt : st.clip)
        bt.property.Set(bt.track->Sample(t));
    // Once the end has been sampled the clip stops writing, leaving its properties free for other
    // code to change.
    if (!loop && stateTime_ + 1e-5f >= st.clipLength) clipDone_ = true;
}

void Animator::RunCallsUpTo(float time) {
    const uint32_t mark = entered_;
    const BoundState& st = states_[size_t(state_)];
    // Relies on events being sorted by time, since it stops at the first one not yet due.
    // nextCall_ is reset only by Enter, so a looping clip fires each event once per entry, not
    // once per round.
    while (nextCall_ < st.events.size() && st.events[nextCall_].time <= time + 1e-5f) {
        // The index advances before the call, so a call that comes back here cannot run the same
        // event twice.
        const std::function<void()>& call = st.events[nextCall_++].call;
        call();
        if (mark != entered_) return;
    }
}

void Animator::RunPending(float dt) {
    const uint32_t mark = entered_;
    for (size_t i = 0; i < pending_.size();) {
        pending_[i].remaining -= dt;
        if (pending_[i].remaining > 1e-5f) {
            ++i;
            continue;
        }
        // The entry is removed first because the call may enter a state and clear pending_. The
        // function itself lives in transitionCalls_, so the pointer outlasts the erase.
        const std::function<void()>* call = pending_[i].call;
        pending_.erase(pending_.begin() + long(i));
        (*call)();
        if (mark != entered_) return;
    }
}

float Animator::DeltaTime() const {
    // Unscaled time is capped, so one long frame advances the animation by at most maxDeltaTime.
    return unscaledTime ? std::min(time().unscaledDeltaTime, time().maxDeltaTime)
                        : time().deltaTime;
}

void Animator::Update() {
    if (!definition_ || state_ < 0) return;
    const uint32_t mark = entered_;
    if (!callsStarted_) {
        callsStarted_ = true;
        RunCallsUpTo(0);
        if (mark != entered_) return;
    }
    float dt = DeltaTime();
    StepTweens(dt);
    if (mark != entered_) return;
    const AnimatorDefinition::State& st = definition_->states[size_t(state_)];
    // Speed affects the clip, the state's events and the automatic move onward, but not tweens or
    // pending calls, which use plain dt. A parameter that was never set reads 0 and holds the
    // state time still.
    float speed = st.speedParameter.empty() ? 1.0f : GetFloat(st.speedParameter);
    stateTime_ += dt * speed;
    // Runs after the tweens, so on a property driven by both, the clip's value is the one that
    // stays.
    ApplyClip();
    RunPending(dt);
    if (mark != entered_) return;
    RunCallsUpTo(stateTime_);
    if (mark != entered_ || st.next.empty()) return;
    // A negative "after" means the end of the clip.
    float after = st.after >= 0 ? st.after : states_[size_t(state_)].clipLength;
    if (stateTime_ + 1e-5f >= after)
        Enter(definition_->StateIndex(st.next), st.nextDuration, Ease::OutCubic, nullptr, true);
}

void Animator::OnEnable() {
    if (!restartOnEnable || !definition_) return;
    int entry = definition_->StateIndex(definition_->entry);
    // Zero duration snaps back to the entry pose, and the calls are held for the next Update, as
    // in Bind.
    if (entry >= 0) Enter(entry, 0, Ease::Linear, nullptr, false);
    callsStarted_ = false;
}

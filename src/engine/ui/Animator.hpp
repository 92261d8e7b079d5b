#pragma once
// Animator: plays an AnimatorDefinition on the widgets under (or named from) its object.
// Triggers move it along the definition's transitions; a trigger with no transition from the
// current state is dropped, not kept for later. Interface animators run on real time, so they
// move while the game is paused.

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/ui/AnimatorDefinition.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Node;
class Button;
class Panel;
class RectTransform;
class UiActions;

class Animator : public Component {
  public:
    std::string name;             // tells several animators on one object apart
    bool unscaledTime = true;     // real time (interface) or game time
    bool restartOnEnable = false; // back to the entry state each time the object turns on

    // Resolves the definition's targets ("self" is this object; other names through
    // findWidget) and calls, then takes the entry state's pose at once (its calls run from the
    // first update).
    using WidgetFinder = std::function<Node*(std::string_view)>;
    Result<void> Bind(std::shared_ptr<const AnimatorDefinition> definition,
                      const UiActions& actions, const WidgetFinder& findWidget);

    void SetTrigger(std::string_view trigger);
    // Straight into a state (its clip from the start), as a transition of `duration` seconds.
    void Play(std::string_view state, float duration = 0);
    void SetFloat(std::string_view parameter, float value);
    float GetFloat(std::string_view parameter) const;

    const std::string& CurrentState() const;
    float StateTime() const { return stateTime_; }
    const AnimatorDefinition* definition() const { return definition_.get(); }

    // The first animator on the node with this name (any name when empty).
    static Animator* On(const Node& node, std::string_view name = {});

    void Update() override;
    void OnEnable() override;

  private:
    struct Property {
        Node* node = nullptr;
        RectTransform* rect = nullptr;
        Panel* panel = nullptr;
        Button* button = nullptr;
        UiProperty property = UiProperty::Opacity;
        float Get() const;
        void Set(float value) const;
        bool SameAs(const Property& o) const { return node == o.node && property == o.property; }
    };
    struct BoundValue {
        Property property;
        const AnimatorDefinition::Value* value;
    };
    struct BoundTrack {
        Property property;
        const AnimatorDefinition::Track* track;
    };
    struct BoundCall {
        float time;
        std::function<void()> call;
    };
    struct BoundState {
        std::vector<BoundValue> pose;
        std::vector<BoundTrack> clip;
        std::vector<BoundCall> events;
        float clipLength = 0;
    };
    struct Tween {
        Property property;
        float from, to, delay, duration, elapsed;
        Ease ease;
    };
    struct Pending {
        float remaining;
        const std::function<void()>* call;
    };

    void Enter(int state, float duration, Ease ease, const std::vector<BoundCall>* calls,
               bool runCalls);
    void StartTween(const Property& p, float to, float delay, float duration, Ease ease);
    void StepTweens(float dt);
    void ApplyClip();
    void RunCallsUpTo(float time);
    void RunPending(float dt);
    Result<Property> Resolve(const std::string& target, UiProperty property,
                             const WidgetFinder& findWidget);
    float DeltaTime() const;

    std::shared_ptr<const AnimatorDefinition> definition_;
    std::vector<BoundState> states_;
    std::vector<std::vector<BoundCall>> transitionCalls_;
    std::map<std::string, float, std::less<>> parameters_;
    std::vector<Tween> tweens_;
    std::vector<Pending> pending_;
    int state_ = -1;
    float stateTime_ = 0;
    size_t nextCall_ = 0;
    bool callsStarted_ = false; // the entry state's calls wait for the first update
    bool clipDone_ = false;
    uint32_t entered_ = 0; // counts state changes, so a call that changes state stops the rest
};

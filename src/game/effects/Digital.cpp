/*
 * Runs an object's appearing and vanishing as routines that write the node's scale frame by frame,
 * set digitalState and raise the matching event. StartDigitizing and StartDeconstructing stop the
 * routine held in transition_ before they start the next one. Timing and shape come from the
 * DigitalMaster found in Awake; without one, both routines skip their tweens but still reach the
 * final scale and state and raise their events.
 */
#include "game/effects/Digital.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/EffectsMaster.hpp"

void Digital::Awake() {
    myTransform = &node();
    effectsMaster = scene().FindIncludingInactive<EffectsMaster>();
    digitalMaster = scene().FindIncludingInactive<DigitalMaster>();
    if (!digitalMaster) Log::Error("no DigitalMaster in the scene for " + node().name);
    sprite = node().GetComponentInChildren<SpriteRenderer>(true);
    text = node().GetComponentInChildren<TextRenderer>(true);
    uiText = node().GetComponentInChildren<Text>(true);
}

Routine Digital::Digitizing() {
    const Vec3 one{1, 1, 1};
    digitalState = DigitalState::Digitizing;
    const DigitalMaster* dm = digitalMaster;
    const Vec3 start = dm ? dm->digitizeStartValue : one;
    myTransform->scale = start;
    digitizing.Raise();
    DigitizeEffect();
    if (dm && telegraphTime > 0) {
        // A thin flickering sliver that grows to full height: seen, not yet dangerous.
        for (float t = 0; t < telegraphTime; t += time().deltaTime) {
            float f = t / telegraphTime;
            // Beats alternate wide and narrow. With beats of 0.06 s and a start x of 0.08, t =
            // 0.05 is beat 0 and x = 0.144, t = 0.07 is beat 1 and x = 0.048.
            bool lit = int(t / dm->telegraphFlickerTime) % 2 == 0;
            float x = lit ? start.x * 1.8f : start.x * 0.6f;
            myTransform->scale = {x, start.y + (1 - start.y) * f, start.z};
            co_await NextFrame{};
        }
        // The telegraph leaves another x and a taller y, so the scale returns to start, where the
        // stretch tween begins.
        myTransform->scale = start;
        DigitizeEffect();
    }
    if (dm) {
        const Vec3 wide{dm->digitizeStretchValue + 1, 1, 1};
        co_await ScaleTween(start, wide, dm->digitizeStretchTime);
        co_await ScaleTween(wide, one, dm->digitizeSquashTime);
    }
    myTransform->scale = one;
    digitalState = DigitalState::Digitized;
    digitized.Raise();
}

Routine Digital::Deconstructing(float delay) {
    co_await WaitSeconds{delay};
    digitalState = DigitalState::Deconstructing;
    deconstructing.Raise();
    const DigitalMaster* dm = digitalMaster;
    // Read after the delay: a vanishing that cut off an appearing goes on from the shape it had
    // reached, without a jump.
    const Vec3 s = myTransform->scale;
    const Vec3 end{0, s.y, s.z};
    // Widening takes the squash time and collapsing the stretch time: appearing reversed.
    if (dm) {
        const Vec3 wide = s + Vec3{dm->digitizeStretchValue, 0, 0};
        co_await ScaleTween(s, wide, dm->digitizeSquashTime);
        co_await ScaleTween(wide, end, dm->digitizeStretchTime);
    }
    myTransform->scale = end;
    digitalState = DigitalState::Deconstructed;
    deconstructed.Raise();
    // The owner may have hidden the object by now; the burst still marks where it was.
    DigitizeEffect();
}

Routine Digital::ScaleTween(Vec3 from, Vec3 to, float seconds) {
    // The loop ends before a step would pass seconds, so the assignment after it lands exactly on
    // the target. Zero seconds skips the loop and its division.
    for (float elapsed = 0; elapsed < seconds; elapsed += time().deltaTime) {
        myTransform->scale = Lerp(from, to, elapsed / seconds);
        co_await NextFrame{};
    }
    myTransform->scale = to;
}

void Digital::StartDigitizing() {
    leaving_ = false;
    transition_.Stop();
    transition_ = node().StartRoutine(Digitizing());
}

void Digital::StartDeconstructing(float delay) {
    leaving_ = true;
    transition_.Stop();
    transition_ = node().StartRoutine(Deconstructing(delay));
}

void Digital::DigitizeEffect() {
    if (!effectsMaster) return;
    effectsMaster->RequestDigitize(myTransform->WorldPosition(), myTransform->WorldRotation(),
                                   DigitizeHeight());
}

float Digital::DigitizeHeight() const {
    if (sprite) return sprite->WorldBounds().Size().y;
    if (text) return text->size;
    if (uiText) return uiText->fontSize;
    return 0;
}

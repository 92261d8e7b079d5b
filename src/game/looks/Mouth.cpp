/*
 * Plays a bite as a routine that scales the jaw through three timed legs. Awake finds the jaw,
 * stores its scale as the rest scale and subscribes Eat to the creature's eat event. Each accepted
 * Eat replaces the running bite, and the crumbs play between the second and third legs.
 */
#include "game/looks/Mouth.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Templates.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/CreatureCues.hpp"
#include "game/looks/Looks.hpp"
#include "game/looks/ShiftLeg.hpp"

namespace {
Vec3 Times(Vec3 a, Vec2 s) {
    return {a.x * s.x, a.y * s.y, a.z};
}
// Starts fast and ends slowly: at half the time, 0.5, the motion is 0.75 of the way.
float EaseOut(float f) {
    return 1 - (1 - f) * (1 - f);
}
} // namespace

void MouthSettings::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_MOUTH_TUNABLES, s);
}

ParticleSystem* Mouth::CreateCrunch(Node& mouthTransform) {
    Templates& templates = Templates::Of(mouthTransform.scene());
    RegisterLookTemplates(templates);
    Node* crunch = templates.Instantiate("Crunch", &mouthTransform);
    return crunch ? crunch->GetComponent<ParticleSystem>() : nullptr;
}

void Mouth::Awake() {
    if (!mouthTransform) mouthTransform = &node();
    if (!jaw) jaw = node().FindChild("jaw");
    if (jaw) restScale_ = jaw->scale;
    // Creating one is the last resort, after a system already set by the look builder or found
    // under the mouth.
    if (!crunchPS) crunchPS = mouthTransform->GetComponentInChildren<ParticleSystem>(true);
    if (!crunchPS) crunchPS = CreateCrunch(*mouthTransform);
    creature = node().GetComponentInParent<CreatureCues>();
    if (creature) creature->eatEvent += [this] { Eat(); };
}

void Mouth::OnDisable() {
    if (jaw) jaw->scale = restScale_; // a bite cut short must not leave the jaw open
}

void Mouth::Eat() {
    if (!isActive()) return; // the look is not the one shown
    // The old routine stops before the jaw is reset, or it could go on scaling it.
    eating_.Stop();
    if (jaw) jaw->scale = restScale_;
    eating_ = node().StartRoutine(EatMotion());
}

void Mouth::Crunch() {
    if (crunchPS && crunchPS->isActive()) crunchPS->Play();
}

Routine Mouth::EatMotion() {
    Vec3 open = Times(restScale_, openScale), shut = Times(restScale_, biteScale);
    co_await ScaleJaw(restScale_, open, openTime);
    co_await ScaleJaw(open, shut, biteTime);
    Crunch();
    co_await ScaleJaw(shut, restScale_, settleTime);
    if (jaw) jaw->scale = restScale_;
}

// The loop ends before placing the end scale itself. The next leg begins from that exact value,
// and EatMotion sets the rest scale after the last one.
Routine Mouth::ScaleJaw(Vec3 from, Vec3 to, float seconds) {
    for (float t = 0; t < seconds; t += FrameTime(node())) {
        if (jaw) jaw->scale = Lerp(from, to, EaseOut(t / seconds));
        co_await NextFrame{};
    }
}

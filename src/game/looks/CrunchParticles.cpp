/*
 * Throws a fixed set of child nodes out in a fan at each bite and hides them again when their
 * flight ends. Awake gathers the children, Play restarts a Fly routine on every one, and a crumb's
 * active flag is what isPlaying reads.
 */
#include "game/looks/CrunchParticles.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void CrunchSettings::Describe(Schema& s) {
    s.Field("crumbCount", crumbCount).Between(0, 64);
    s.Field("lifetime", lifetime).Positive();
    s.Field("speed", speed).Min(0);
    s.Field("spin", spin);
    s.Field("directionDegrees", directionDegrees);
    s.Field("spreadDegrees", spreadDegrees).Between(0, 360);
}

void CrunchParticles::Awake() {
    const auto& children = node().children();
    crumbs_.assign(children.begin(), children.end());
}

void CrunchParticles::Play() {
    if (!isActive()) return; // its look is hidden: nothing to see
    ++playCount;
    for (size_t i = 0; i < crumbs_.size(); ++i) {
        Node* crumb = crumbs_[i];
        // Spreads the crumbs evenly from -0.5 to 0.5: three of them with a spread of 150 leave at
        // -75, 0 and 75 degrees from the direction, before the jitter of up to 12. A lone crumb
        // takes the middle, which also avoids dividing by zero.
        float across = crumbs_.size() > 1 ? float(i) / float(crumbs_.size() - 1) - 0.5f : 0.0f;
        float angle = directionDegrees + across * spreadDegrees + Random::Range(-12.0f, 12.0f);
        Vec2 velocity = Rotate({Random::Range(speed.x, speed.y), 0}, angle);
        // A crumb may still be flying from the last bite; two Fly routines would both move it.
        crumb->StopAllRoutines();
        crumb->SetActive(true);
        crumb->StartRoutine(Fly(crumb, velocity, Random::Range(spin.x, spin.y)));
    }
}

bool CrunchParticles::isPlaying() const {
    for (Node* crumb : crumbs_)
        if (crumb->activeSelf()) return true;
    return false;
}

Routine CrunchParticles::Fly(Node* crumb, Vec2 velocity, float spin) {
    crumb->position = {0, 0, 0};
    for (float t = 0; t < lifetime; t += FrameTime(*crumb)) {
        float f = t / lifetime;
        float s = 1 - f * f; // holds its size, then shrinks away
        crumb->scale = {s, s, 1};
        co_await NextFrame{};
        // Read again after the wait, as the new frame has its own length.
        float dt = FrameTime(*crumb);
        crumb->position = crumb->position + Vec3(velocity * (dt * (1 - f)), 0);
        crumb->rotation += spin * dt;
    }
    crumb->SetActive(false);
}

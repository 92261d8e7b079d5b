/*
 * Keeps pools of score texts, particle bursts and popup icons and shows them when the game asks.
 * Setup has to run first: it makes the interface physics world, registers the templates, fills and
 * tunes the pools and hooks the round and player events. A request then takes a switched-off item,
 * sets it up and switches it on, and does without when none is free. Points that come close
 * together merge into a text already shown, and a layout pass keeps the texts apart and off the
 * creature.
 */
#include "game/effects/EffectsMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/Templates.hpp"
#include "engine/Time.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/effects/CreaturePalette.hpp"
#include "game/effects/Digital.hpp"
#include "game/effects/DigitalMaster.hpp"
#include "game/effects/DrawnBounds.hpp"
#include "game/effects/EffectTemplates.hpp"
#include "game/effects/PopupIcon.hpp"
#include "game/effects/ScoreText.hpp"
#include "game/round/Chance.hpp"
#include "game/round/Round.hpp"
#include "game/theme/ShadeControl.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {
// The item's own active flag is the pool's only bookkeeping: switching an object on claims it,
// switching it off gives it back.
template <class T> bool IsFree(const T* item) {
    return !item->node().activeSelf();
}

template <class T> T* FirstFree(const std::vector<T*>& pool) {
    for (T* item : pool)
        if (IsFree(item)) return item;
    return nullptr;
}

// Copies a look onto a pooled system; its shade control keeps the last word on colour.
void ApplyLook(ParticleSystem& system, const ParticleSettings& look) {
    system.settings = look;
    system.Prepare();
    if (auto* shade = system.node().GetComponent<ShadeControl>()) shade->UpdateShade();
}

// A copy that fails ends the fill and keeps those made so far, so a pool can be shorter than count
// or even empty. Users of a pool have to cope with finding nothing free.
template <class T>
void Fill(std::vector<T*>& pool, const char* templateName, Scene& scene, Node* parent,
          int32_t count) {
    pool.clear();
    for (int32_t i = 0; i < count; ++i) {
        Node* copy = Templates::Of(scene).Instantiate(templateName, parent);
        if (!copy) return; // logged by the registry
        T* item = copy->GetComponentInChildren<T>(true);
        if (!item) {
            Log::Error(std::string("template ") + templateName + " lacks its component");
            return;
        }
        pool.push_back(item);
    }
}
} // namespace

void EffectsMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_EFFECTS_MASTER_TUNABLES, s);
    s.Table("digitizerLook", digitizerLook);
    s.Table("explosionLook", explosionLook);
    s.Table("eatPopLook", eatPopLook);
}

void EffectsMaster::Setup(const EffectsMasterContext& c) {
    colorMaster = c.colors;
    playerCreature_ = c.playerCreature;
    if (!uiEffectsParent) uiEffectsParent = &node();

    // Icons fly in a world of their own, in interface pixels with y down.
    const float fieldHeight = input().screenSize().y;
    // Turns sizes tuned for referenceHeight into real pixels: a field twice that height gives 2. A
    // field without height falls back to 1, so icons do not shrink to nothing.
    uiScale_ = fieldHeight > 0 ? fieldHeight / referenceHeight : 1.0f;
    if (!PhysicsWorld::Find(scene(), kInterfaceWorld)) {
        PhysicsWorldSettings world;
        world.name = kInterfaceWorld;
        world.unitsPerMeter = 100;
        scene().AddSystem<PhysicsWorld>(scene(), world);
    }
    // Set outside the branch above, so a world that was already there gets this gravity too. It
    // grows with the field, like the icons and their impulses.
    PhysicsWorld::Find(scene(), kInterfaceWorld)->SetGravity({0, popupIconGravity * uiScale_});

    // Has to come before the fills below, which copy these templates by name.
    RegisterEffectTemplates(Templates::Of(scene()));
    Fill(scoreTexts, "ScoreText", scene(), &node(), scoreTextCount);
    Fill(digitizers, "Digitizer", scene(), &node(), digitizerCount);
    Fill(digitalExplosions, "DigitalExplosion", scene(), &node(), digitalExplosionCount);
    // Made from the same template as the crash explosions; only the look applied below sets the
    // two pools apart.
    Fill(eatPops, "DigitalExplosion", scene(), &node(), eatPopCount);
    Fill(bitPopupIcons, "BitPopupIcon", scene(), uiEffectsParent, bitPopupIconCount);
    Fill(starPopupIcons, "StarPopupIcon", scene(), uiEffectsParent, starPopupIconCount);
    // The particle copies start free, like the texts and icons.
    for (auto* pool : {&digitizers, &digitalExplosions, &eatPops})
        for (ParticleSystem* system : *pool) {
            ApplyLook(*system, pool == &digitizers          ? digitizerLook
                               : pool == &digitalExplosions ? explosionLook
                                                            : eatPopLook);
            system->node().SetActive(false);
            // Armed only after the copy is switched off, so the burst waits for a request to
            // switch the object on.
            system->playOnEnable = true;
        }
    for (ScoreText* text : scoreTexts)
        if (text->scoreText) {
            text->scoreText->outlineColor = scoreTextOutlineColor;
            text->scoreText->outlineWidth = scoreTextOutlineWidth;
        }
    for (auto* pool : {&bitPopupIcons, &starPopupIcons})
        for (PopupIcon* icon : *pool) {
            const Vec3 s = icon->node().scale;
            icon->node().scale = {s.x * uiScale_, s.y * uiScale_, s.z};
        }
    burst_.reserve(bitPopupIcons.size() + starPopupIcons.size());
    shown_.reserve(scoreTexts.size());
    // One more than the texts, for the creature's own box.
    taken_.reserve(scoreTexts.size() + 1);

    c.round.On(RoundEvent::Reset, RoundPhase::Effects, "EffectsMaster.Cleanup",
               [this] { Cleanup(); });
    if (c.playerAteEnergy)
        *c.playerAteEnergy += [this] {
            // The switch is read when the event fires, not here, so changing it later takes effect
            // at once.
            if (vibration) engine().Vibrate(energyVibrationStrength, energyVibrationTime);
        };
    if (c.playerCrashed)
        *c.playerCrashed += [this] {
            if (vibration) engine().Vibrate(deathVibrationStrength, deathVibrationTime);
        };
    if (c.playerEaten)
        *c.playerEaten += [this] {
            if (vibration) engine().Vibrate(deathVibrationStrength, deathVibrationTime);
        };
}

// With every system busy the pop is simply dropped; nothing waits in a queue.
void EffectsMaster::RequestEatPop(Vec2 pos, const MeshRenderer* prey) {
    ParticleSystem* system = FirstFree(eatPops);
    if (!system) return;
    Node& n = system->node();
    n.SetWorldPosition(pos);
    n.position.z = 0;
    if (prey) { // the brightest of the prey's main colours: its outline is dark
        std::vector<Color> colours = CreaturePalette(*prey, 4);
        // Weighs green most, as the eye does: pure green scores 0.7152, pure red 0.2126 and pure
        // blue 0.0722.
        auto light = [](const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        auto best = std::max_element(colours.begin(), colours.end(),
                                     [&](const Color& a, const Color& b) { return light(a) < light(b); });
        if (best != colours.end()) system->settings.palette = {*best};
    }
    // Comes last because it starts the burst: position and palette have to be in place by then.
    n.SetActive(true);
}

void EffectsMaster::RequestScoreText(Vec2 pos, int32_t value) {
    ShowText(pos, value, scoreTextSizeRange, false);
}

void EffectsMaster::RequestMultiplierText(Vec2 pos, int32_t multiplier) {
    ShowText(pos, multiplier, scoreMultiplierSizeRange, true);
}

// Both kinds of text end up here, but only plain points merge. A multiplier gets a text of its own
// and is never merged into.
void EffectsMaster::ShowText(Vec2 pos, int32_t value, FloatRange sizes, bool multiplier) {
    pos.y += scoreTextOffset; // above the eater, not over it
    // Points that come close together add up in one text instead of piling up.
    if (!multiplier && scoreTextMergeTime > 0)
        for (ScoreText* t : scoreTexts)
            if (t && t->isActive() && !t->multiplier &&
                time().time - t->shownAt <= double(scoreTextMergeTime)) {
                // The size follows the merged total, not the new points alone: with a cap of 10, 3
                // points joined by 2 more give 0.5. Totals above the cap stay at 1.
                const float f = Clamp01(float(t->value + value) / float(scoreMultiplierCap));
                t->Merge(value, Percentage(sizes, f));
                LayOutTexts();
                return;
            }
    ScoreText* text = GetScoreText();
    if (!text) {
        Log::Error("NO SCORE TEXT AVAILABLE");
        return;
    }
    const float f = Clamp01(float(value) / float(scoreMultiplierCap));
    text->riseSpeed = scoreTextRise;
    text->Spawn(pos, value, Percentage(sizes, f), multiplier);
    LayOutTexts(); // eating ends in a routine, after this frame's layout
}

void EffectsMaster::Update() {
    const float dt = time().deltaTime;
    bool any = false;
    for (ScoreText* t : scoreTexts)
        if (t->isActive()) {
            // Rising can carry a text into another or into the creature, so the layout runs again
            // after all have moved.
            t->node().position.y += t->riseSpeed * dt;
            any = true;
        }
    if (any) LayOutTexts();
}

namespace {
// The box a text covers at the widest of its transitions, with half the gap round it.
Bounds2 WidestBox(const ScoreText& t, float gap) {
    // Only the width is stretched: a text 2 wide with a stretch value of 0.55 reserves 3.1.
    // Reserving it from the start keeps a text from running into its neighbour in mid-transition.
    // Half the gap on each box adds up to a whole gap between two.
    const Bounds2 local = t.scoreText->LocalBounds();
    if (local.IsEmpty()) return {};
    const DigitalMaster* timing = t.digital ? t.digital->digitalMaster : nullptr;
    const float widest = 1 + (timing ? std::max(0.0f, timing->digitizeStretchValue) : 0);
    const Vec2 centre = t.scoreText->node().WorldPosition() + local.Center();
    const Vec2 size{local.Size().x * widest, local.Size().y};
    return Bounds2::FromCenterSize(centre, size).Expanded(gap / 2);
}

bool ClearOf(const Bounds2& box, const std::vector<Bounds2>& taken) {
    for (const Bounds2& b : taken)
        if (box.Overlaps(b)) return false;
    return true;
}

// The smallest move that takes `box` clear of everything taken: rings of growing reach, each
// tried from straight up round both ways (texts float up). None within reach: nullopt.
std::optional<Vec2> NearestClear(const Bounds2& box, const std::vector<Bounds2>& taken) {
    // A box already clear gets a zero move, which is not the same as nullopt: the text stays where
    // it is.
    if (ClearOf(box, taken)) return Vec2{};
    constexpr int kDirections = 24;
    constexpr float kStep = 0.04f, kReach = 3.0f; // world units
    for (float r = kStep; r <= kReach; r += kStep)
        for (int k = 0; k < kDirections; ++k) {
            const int turn = (k + 1) / 2 * (k % 2 ? 1 : -1); // 0, 1, -1, 2, -2, ...
            const float a = float(turn) * 2 * kPi / kDirections;
            // Turns are 15 degrees each, with 0 pointing straight up. Turn 1 at a reach of 1 moves
            // by about (-0.26, 0.97), up and a little to the left; turn -1 mirrors it to the
            // right.
            const Vec2 by{-std::sin(a) * r, std::cos(a) * r};
            if (ClearOf(Bounds2{box.min + by, box.max + by}, taken)) return by;
        }
    return std::nullopt;
}
} // namespace

// Starts from where the texts stand now, so moves made in earlier passes are kept and a text with
// room does not jump back.
void EffectsMaster::LayOutTexts() {
    shown_.clear();
    for (ScoreText* t : scoreTexts)
        if (t->isActive() && t->scoreText) shown_.push_back(t);
    if (shown_.empty()) return;
    // The creature first, then the texts oldest first: each keeps its place unless the creature
    // or an older text is in it, and then takes the nearest room left.
    std::stable_sort(shown_.begin(), shown_.end(),
                     [](const ScoreText* a, const ScoreText* b) { return a->bornAt < b->bornAt; });
    taken_.clear();
    Bounds2 body = playerCreature_ ? DrawnBounds(*playerCreature_) : Bounds2{};
    if (!body.IsEmpty()) {
        // Joins in a square reaching scoreTextCreatureReach to each side of the creature's
        // position, so the kept area has a least size however small the drawn shape is. A creature
        // that is not drawn takes no room at all.
        body.Add(Bounds2::FromCenterSize(playerCreature_->WorldPosition(),
                                         Vec2{2, 2} * scoreTextCreatureReach));
        taken_.push_back(body.Expanded(scoreTextGap / 2));
    }
    for (ScoreText* t : shown_) {
        const Bounds2 box = WidestBox(*t, scoreTextGap);
        if (box.IsEmpty()) continue;
        std::optional<Vec2> by = NearestClear(box, taken_);
        if (!by) { // boxed in: it goes now rather than cover the creature or another text
            // Its box is not added to the taken ones, so younger texts may use the place.
            t->Deconstructed();
            continue;
        }
        t->node().position.x += by->x;
        t->node().position.y += by->y;
        // The box is stored as moved, so younger texts keep clear of the new place rather than the
        // old one.
        taken_.push_back(Bounds2{box.min + *by, box.max + *by});
    }
}

ScoreText* EffectsMaster::GetScoreText() const {
    return FirstFree(scoreTexts);
}

void EffectsMaster::RequestDigitize(Vec2 pos, float rotation, float height) {
    ParticleSystem* system = FirstFree(digitizers);
    if (!system) return;
    // The added length gives the burst some extent even for an object whose height is 0.
    system->settings.shapeSize.y = height + 0.6f;
    Node& n = system->node();
    n.SetWorldPosition(pos);
    n.position.z = 0;
    n.rotation = rotation;
    n.SetActive(true);
}

namespace {
Routine HitStopping(Engine* engine, float seconds, float scale) {
    // Waits in real time, since game time is itself slowed by the hit-stop.
    co_await WaitRealSeconds{seconds};
    // Restores the speed only if the scale is still the one set by the hit-stop; a pause begun
    // during the wait is left alone.
    if (engine->timeScale() == scale) engine->SetTimeScale(1);
}
} // namespace

void EffectsMaster::HitStop() {
    // A hit-stop still running also fails this test, so a second crash neither restarts nor
    // lengthens it.
    if (hitStopTime <= 0 || engine().timeScale() != 1) return; // paused: no hit-stop
    engine().SetTimeScale(hitStopScale);
    node().StartRoutine(HitStopping(&engine(), hitStopTime, hitStopScale));
}

void EffectsMaster::RequestDigitalExplosion(Vec2 pos, float rotation, const MeshRenderer* body) {
    ParticleSystem* system = FirstFree(digitalExplosions);
    if (!system) return;
    Node& n = system->node();
    n.SetWorldPosition(pos);
    n.position.z = 0;
    n.rotation = rotation;
    if (body) {
        Vec2 size = body->WorldBounds().Size();
        // The burst fills the body's world box, so a larger creature breaks up over a larger area.
        system->settings.boxThickness = {size.x, size.y, 0}; // flat bounds have no depth
        system->settings.palette = CreaturePalette(*body); // debris in the creature's colours
    }
    n.SetActive(true);
}

// Picks a pool and an amount by type, then launches free icons until the amount is reached or the
// pool ends. Busy icons are passed over without being counted, so a burst may turn out smaller
// than asked.
void EffectsMaster::PopupIconBurst(PopupIconType iconType, const Bounds2& rect) {
    const std::vector<PopupIcon*>* icons = nullptr;
    int32_t count = 0;
    switch (iconType) {
    case PopupIconType::Quest:
        icons = &bitPopupIcons, count = popupIconQuestAmount;
        break;
    case PopupIconType::Reward:
        icons = &bitPopupIcons, count = popupIconRewardAmount;
        break;
    case PopupIconType::RoundScore:
        icons = &starPopupIcons, count = popupIconRoundScoreAmount;
        break;
    case PopupIconType::BestScore:
        icons = &starPopupIcons, count = popupIconBestScoreAmount;
        break;
    default: {
        // A purchase mixes both kinds anew every time (Fisher-Yates).
        burst_.assign(bitPopupIcons.begin(), bitPopupIcons.end());
        burst_.insert(burst_.end(), starPopupIcons.begin(), starPopupIcons.end());
        const int32_t n = static_cast<int32_t>(burst_.size());
        // Without the shuffle the Bit icons, which come first in the list, would be used up before
        // any star.
        for (int32_t i = 0; i < n; ++i)
            std::swap(burst_[size_t(i)], burst_[size_t(Random::Presentation::Range(i, n))]);
        icons = &burst_;
        count = popupIconPurchaseAmount;
        break;
    }
    }

    // The rectangle's corners in interface pixels (y down): bottom-left, top-left, top-right,
    // bottom-right.
    const Vec2 bottomLeft{rect.min.x, rect.max.y}, topRight{rect.max.x, rect.min.y};
    const Vec2 bottomRight{rect.max.x, rect.max.y};
    const float k = uiScale_;
    for (PopupIcon* icon : *icons) {
        if (IsFree(icon)) {
            Vec2 pos{Random::Presentation::Range(bottomLeft.x, bottomRight.x),
                     Random::Presentation::Range(bottomRight.y, topRight.y)};
            Vec2 force{Random::Presentation::Range(popupIconHorizontalForceRange.x,
                                                   popupIconHorizontalForceRange.y),
                       Random::Presentation::Range(popupIconVerticalForceRange.x,
                                                   popupIconVerticalForceRange.y)};
            float torque =
                Random::Presentation::Range(popupIconTorqueRange.x, popupIconTorqueRange.y);
            if (iconType == PopupIconType::Reward && rewardHomeTime > 0) {
                // Reward Bits gather from round about and fly into the counter they add to.
                float a =
                    Random::Presentation::Range(200.0f, 340.0f) * kDeg2Rad; // mostly from below
                Vec2 into = rect.Center();
                // The sine is negated because y points down. Between 200 and 340 degrees it is
                // negative, so each icon starts below the centre: 270 degrees puts it straight
                // below, at the full radius.
                Vec2 from = into + Vec2{std::cos(a), -std::sin(a)} * (rewardHomeRadius * k);
                icon->Spawn(from, {}, torque * k * k);
                // Flight times differ by up to a quarter, so the icons arrive one after another
                // instead of all at once.
                icon->HomeTo(into, rewardHomeTime * Random::Presentation::Range(0.75f, 1.0f));
                --count;
                if (count <= 0) break;
                // Skips the launch below, which would spawn the same icon again with an impulse.
                continue;
            }
            // Tuned for the reference field: impulses grow with its scale, torques with its square.
            icon->Spawn(pos, force * k, torque * k * k);
            --count;
        }
        if (count <= 0) break;
    }
}

// Runs on a round reset and clears the icons only; texts and particle bursts are left to end by
// themselves. Despawn is called on free icons too.
void EffectsMaster::Cleanup() {
    for (PopupIcon* icon : bitPopupIcons)
        icon->Despawn();
    for (PopupIcon* icon : starPopupIcons)
        icon->Despawn();
}

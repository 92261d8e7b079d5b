// The in-round display's first-run hints: which one shows, and where its plate goes.

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/Routine.hpp"
#include "engine/Time.hpp"
#include "engine/Trace.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/effects/DrawnBounds.hpp"
#include "game/menus/HintPlacement.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/RoundStatus.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
using Hint = HintsAndComfort::Hint;

Hint HintFor(Creature::CreatureType type) {
    switch (type) {
    case Creature::CreatureType::Bit:
        return Hint::Bit;
    case Creature::CreatureType::Energy:
        return Hint::Energy;
    case Creature::CreatureType::Enemy:
        return Hint::Enemy;
    default:
        return Hint::Count;
    }
}

// The line broken at the space nearest its middle.
std::string TwoLines(const std::string& line) {
    size_t best = std::string::npos;
    for (size_t i = line.find(' '); i != std::string::npos; i = line.find(' ', i + 1))
        if (best == std::string::npos || std::abs(2 * long(i) - long(line.size())) <
                                             std::abs(2 * long(best) - long(line.size())))
            best = i;
    if (best == std::string::npos) return line;
    return line.substr(0, best) + "\n" + line.substr(best + 1);
}
} // namespace

void PlayingMenu::UpdateHints() {
    int want = -1;
    if (status->gameState == GameState::Playing) {
        // Each kind of creature explained once, when the first of it comes into the cave. Bits
        // come first whatever spawns first: the others make sense only after them (Energy
        // raises what a Bit is worth), so they wait until the Bit hint has been on screen.
        if (hintLeft_ <= 0 && creatureMaster)
            for (const Creature* c : creatureMaster->aliveCreatures()) {
                Hint h = HintFor(c->creatureType);
                if (h == Hint::Count || hints_->Seen(h)) continue;
                if (h != Hint::Bit && !hints_->Seen(Hint::Bit)) continue;
                creatureHint_ = int(h);
                hintLeft_ = hintSeconds;
                break;
            }
        if (hintLeft_ > 0) want = creatureHint_;
        // Both ways, until the player has tried the second.
        if (!hints_->Seen(Hint::TurnBothWays)) {
            turnedLeft_ = turnedLeft_ || player->targetDirection > 0;
            turnedRight_ = turnedRight_ || player->targetDirection < 0;
            if (turnedLeft_ && turnedRight_)
                hints_->MarkSeen(Hint::TurnBothWays);
            else if (want < 0 && (turnedLeft_ || turnedRight_))
                want = int(Hint::TurnBothWays);
        }
    } else {
        hintLeft_ = 0;
        turnedLeft_ = turnedRight_ = false;
        placedHint_ = -1;
        failed_.hint = -1;
    }
    // Shown only where it covers nothing; until there is room it waits, and its time with it.
    // While paused it steps aside for the pause overlay.
    const bool shown = want >= 0 && pauseState == PauseState::UnPaused && PlaceHint(want);
    if (shown && want == creatureHint_ && hintLeft_ > 0) {
        hints_->MarkSeen(Hint(want));
        hintLeft_ -= time().deltaTime;
    }
    const int showing = shown ? want : -1;
    if (showing == hintShowing_ && hintText->node().activeSelf() == shown) return;
    hintShowing_ = showing;
    Trace::Write({{"hint", shown ? HintsAndComfort::Key(Hint(want)) : "none"}});
    hintText->node().SetActive(shown);
    if (hintPlate) hintPlate->node().SetActive(shown);
}

Routine PlayingMenu::FollowHints() {
    while (status->gameState == GameState::Playing) {
        UpdateHints();
        co_await NextFrame{};
    }
}

void PlayingMenu::CollectKeepClear() {
    keepClear_.clear();
    auto add = [&](const Creature& c, Vec2 ahead) {
        const Vec2 at = c.node().WorldPosition();
        Bounds2 body = Bounds2::FromCenterSize(at, {0.6f, 0.6f}); // also while it digitizes in
        body.Add(DrawnBounds(c.node()));
        Bounds2 reach = body;
        reach.Add(Bounds2{body.min + ahead, body.max + ahead});
        keepClear_.push_back(reach.Expanded(hintCreatureMargin));
    };
    if (creatureMaster)
        for (const Creature* c : creatureMaster->aliveCreatures())
            add(*c, {});
    if (player && player->creature && player->creature->isActive()) {
        const Vec2 heading = Rotate({0, 1}, player->node().rotation);
        add(*player->creature, heading * (player->GetMoveSpeed() * hintLookAhead));
    }
}

bool PlayingMenu::FailedSearch::Holds(int h, float s, const Bounds2& v,
                                      std::span<const Bounds2> clear, float step) const {
    if (h != hint || s != scale || clear.size() != keepClear.size()) return false;
    auto near = [&](const Bounds2& a, const Bounds2& b) {
        return std::fabs(a.min.x - b.min.x) <= step && std::fabs(a.min.y - b.min.y) <= step &&
               std::fabs(a.max.x - b.max.x) <= step && std::fabs(a.max.y - b.max.y) <= step;
    };
    if (!near(v, view)) return false;
    for (size_t i = 0; i < clear.size(); ++i)
        if (!near(clear[i], keepClear[i])) return false;
    return true;
}

bool PlayingMenu::PlaceHint(int hint) {
    const std::string line = HintsAndComfort::Text(Hint(hint));
    RectTransform* box = hintPlate ? hintPlate : hintText->node().GetComponent<RectTransform>();
    const CameraComponent* cam = CameraComponent::Main(scene());
    const Vec2 screen = input().screenSize();
    const float scale = uiMaster && uiMaster->canvas ? uiMaster->canvas->scaleFactor() : 0;
    const Font* font = hintText->ActiveFont();
    if (!mapGenerator || !cam || !box || !font || scale <= 0 || screen.x <= 0 || screen.y <= 0) {
        hintText->SetText(line); // nothing to fit it to: where the interface puts it
        return true;
    }
    const PixelRect field{0, 0, int(screen.x), int(screen.y)};
    const Camera camera = cam->ToCamera();
    const float unitsPerRef = scale / camera.PixelsPerUnit(field);
    Bounds2 view;
    view.Add(camera.PixelToWorld({0, hintTopClear * scale}, field));
    view.Add(camera.PixelToWorld(screen, field));
    CollectKeepClear();
    const HintRoom room{&mapGenerator->map, mapGenerator->squareSize, view, keepClear_,
                        hintRockMargin};

    // Where it is while it still fits there: a hint that jumps about is hard to read.
    if (placedHint_ == hint && HintFits(room, placedBox_)) return true;
    const float step = mapGenerator->squareSize / 4; // the search's rows lie this far apart
    if (failed_.Holds(hint, scale, view, keepClear_, step)) return false;

    // One line or, where the cave is narrow, two.
    TextFormat format;
    format.size = hintText->fontSize;
    format.style = hintText->Style();
    format.lineSpacing = hintText->lineSpacing;
    // The two-line layout wraps the line in the width of its longer half.
    const float twoLineWidth = font->Measure(TwoLines(line), format).x * 1.04f;
    auto sizeOf = [&](bool twoLines) {
        TextFormat f = format;
        f.wrapWidth = twoLines ? twoLineWidth : 0;
        Vec2 text = font->Measure(line, f);
        if (!twoLines) text.x *= 1.04f; // a little slack for the sizes glyphs bake at
        return text + hintPadding * 2;  // reference pixels
    };
    // Low on the screen, or high while the player is in the lower half.
    const Vec2 at = player ? player->node().WorldPosition() : view.Center();
    const float height = at.y < view.Center().y ? 1 - hintWantedHeight : hintWantedHeight;
    const Vec2 wanted{view.Center().x, camera.PixelToWorld({0, screen.y * (1 - height)}, field).y};
    std::optional<Bounds2> spot;
    Vec2 size;
    bool twoLines = false;
    for (int layout = 0; layout < 2 && !spot; ++layout) {
        twoLines = layout == 1;
        size = sizeOf(twoLines);
        spot = ::PlaceHint(room, size * unitsPerRef, wanted);
    }
    if (!spot) {
        placedHint_ = -1;
        failed_ = {hint, scale, view, keepClear_};
        return false;
    }
    failed_.hint = -1;
    placedHint_ = hint;
    placedBox_ = *spot;
    const Vec2 centre = camera.WorldToPixel(spot->Center(), field);
    box->pivot = {0.5f, 0.5f};
    box->position = {};
    box->Place({centre.x / screen.x, 1 - centre.y / screen.y}, {}, size);
    hintText->SetText(line);
    hintText->wrap = twoLines;
    return true;
}

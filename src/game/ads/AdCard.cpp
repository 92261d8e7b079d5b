/*
 * Draws an ad card from screen-space meshes and texts and reports when the player skips it. Awake
 * builds the nodes once, hidden and without geometry, so it must run before Show, Hide or
 * SetProgress. Layout fills in shapes and positions for a screen size, and both Show and
 * SetProgress go through it. SetProgress also decides whether skipping is open, which SkipPressed
 * combines with the rectangle Layout computed.
 */
#include "game/ads/AdCard.hpp"

#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/TextRenderer.hpp"

#include <cmath>
#include <string>

namespace {
constexpr Color kBackdrop{0.035f, 0.045f, 0.08f, 0.97f};
constexpr Color kTrack{1, 1, 1, 0.16f};
constexpr Color kAccent{1.0f, 0.82f, 0.3f, 1};
constexpr Color kMuted{0.7f, 0.74f, 0.84f, 1};
constexpr Color kSkipBox{1, 1, 1, 0.14f};
} // namespace

// The mesh starts empty; Layout puts a filled one in its place.
MeshRenderer& AdCard::AddMesh(Node& at, int order) {
    auto& r = at.AddComponent<MeshRenderer>(std::make_shared<Mesh>());
    r.space = DrawSpace::Screen;
    r.SetLayer("Overlay");
    r.order = order;
    return r;
}

TextRenderer& AdCard::AddText(Node& at, int order, float size) {
    auto& t = at.AddComponent<TextRenderer>("", size);
    t.space = DrawSpace::Screen;
    t.SetLayer("Overlay");
    t.order = order;
    return t;
}

void AdCard::Awake() {
    card_ = &node().CreateChild("Card");
    // The orders stack the card: 1000 for the backdrop, 1001 for what lies on it, 1002 for what
    // lies on a 1001 shape, such as the fill on the track. The text sizes given here last only
    // until Layout sets them.
    backdrop_ = &AddMesh(card_->CreateChild("Backdrop"), 1000);
    track_ = &AddMesh(card_->CreateChild("Track"), 1001);
    barFill_ = &card_->CreateChild("Fill");
    fill_ = &AddMesh(*barFill_, 1002);
    badge_ = &AddMesh(card_->CreateChild("Badge"), 1001);
    ring_ = &AddMesh(card_->CreateChild("Ring"), 1001);
    badgeText_ = &AddText(card_->CreateChild("BadgeText"), 1002, 16);
    badgeText_->style = FontStyle::Bold;
    badgeText_->color = kBackdrop.WithAlpha(1);
    badgeText_->text = "AD";
    title_ = &AddText(card_->CreateChild("Title"), 1001, 32);
    title_->style = FontStyle::Bold;
    subtitle_ = &AddText(card_->CreateChild("Subtitle"), 1001, 20);
    subtitle_->color = kMuted;
    count_ = &AddText(card_->CreateChild("Count"), 1001, 120);
    count_->style = FontStyle::Bold;
    count_->color = kAccent;
    skipWait_ = &AddText(card_->CreateChild("SkipWait"), 1001, 18);
    skipWait_->color = kMuted;
    skip_ = &card_->CreateChild("Skip");
    skipBox_ = &AddMesh(*skip_, 1001);
    skipText_ = &AddText(skip_->CreateChild("Label"), 1002, 20);
    skipText_->style = FontStyle::Bold;
    skipText_->text = "SKIP  >";
    card_->SetActive(false);
}

bool AdCard::shown() const {
    return card_ && card_->activeSelf();
}

void AdCard::Layout(Vec2 screen) {
    // SetProgress calls this each time, so the meshes are rebuilt only when the screen size
    // changes.
    if (screen == laidOutFor_) return;
    laidOutFor_ = screen;
    // At 1080 by 1920, u is 2: the bar is 756 wide and 16 high and starts at x = 162.
    float w = screen.x, h = screen.y, u = h / 960.0f; // u: one pixel of a 960-high screen
    // Swaps in a new mesh, so shapes made for the previous size do not remain.
    auto rebuild = [](MeshRenderer& r) {
        auto mesh = std::make_shared<Mesh>();
        r.mesh = mesh;
        return mesh;
    };
    Shapes::FillRect(*rebuild(*backdrop_), Bounds2::FromMinMax({0, 0}, {w, h}), kBackdrop, false);

    barWidth_ = w * 0.7f;
    barHeight_ = 8 * u;
    Vec2 barAt{(w - barWidth_) / 2, h * 0.72f};
    Shapes::FillRoundedRect(*rebuild(*track_),
                            Bounds2::FromMinMax(barAt, barAt + Vec2{barWidth_, barHeight_}),
                            barHeight_ / 2, kTrack);
    // A unit square, stretched to the played part.
    Shapes::FillRect(*rebuild(*fill_), Bounds2::FromMinMax({0, 0}, {1, 1}), kAccent);
    // The node sits at the bar's corner, so scaling the unit square makes it grow from the left
    // end.
    barFill_->position = {barAt.x, barAt.y, 0};

    Vec2 badgeMin{24 * u, 24 * u};
    Shapes::FillRoundedRect(*rebuild(*badge_),
                            Bounds2::FromMinMax(badgeMin, badgeMin + Vec2{52 * u, 30 * u}), 6 * u,
                            kAccent);
    badgeText_->node().position = {badgeMin.x + 26 * u, badgeMin.y + 15 * u, 0};
    badgeText_->size = 17 * u;

    title_->node().position = {w / 2, h * 0.30f, 0};
    title_->size = 34 * u;
    subtitle_->node().position = {w / 2, h * 0.36f, 0};
    subtitle_->size = 20 * u;
    subtitle_->wrapWidth = w * 0.8f;
    count_->node().position = {w / 2, h * 0.52f, 0};
    Shapes::FillRing(*rebuild(*ring_), {w / 2, h * 0.52f}, 104 * u, 110 * u, kTrack);
    count_->size = 150 * u;
    skipWait_->node().position = {w / 2, h * 0.72f + 36 * u, 0};
    skipWait_->size = 18 * u;

    Vec2 skipSize{150 * u, 52 * u};
    Vec2 skipMin{w - skipSize.x - 24 * u, 18 * u};
    // The same rectangle is drawn and hit-tested. At 1080 by 1920 it runs from (732, 36) to (1032,
    // 140).
    skipRect_ = Bounds2::FromMinMax(skipMin, skipMin + skipSize);
    Shapes::FillRoundedRect(*rebuild(*skipBox_), skipRect_, skipSize.y / 2, kSkipBox);
    skipText_->node().position = {skipMin.x + skipSize.x / 2, skipMin.y + skipSize.y / 2, 0};
    skipText_->size = 20 * u;
}

void AdCard::Show(const std::string& title, const std::string& subtitle) {
    Layout(input().screenSize());
    title_->text = title;
    subtitle_->text = subtitle;
    // Forgets a press left over from an earlier showing.
    skipFinger_ = -9999;
    card_->SetActive(true);
    // Until the caller reports progress, the count is 0, the bar is hidden and skipping is closed.
    SetProgress(0, 0, 1);
}

void AdCard::Hide() {
    card_->SetActive(false);
}

void AdCard::SetProgress(float remaining, float fraction, float skipIn) {
    Layout(input().screenSize());
    // Rounded up, so 2.1 seconds shows 3 and 0 appears only when no time is left; negative values
    // count as 0.
    count_->text = std::to_string(int(std::ceil(std::max(0.0f, remaining))));
    barFill_->scale = {barWidth_ * Clamp01(fraction), barHeight_, 1};
    barFill_->SetActive(fraction > 0);
    skippable_ = skipIn <= 0;
    skip_->SetActive(skippable_);
    skipWait_->text =
        skippable_ ? "" : "You can skip in " + std::to_string(int(std::ceil(skipIn))) + " s";
}

bool AdCard::SkipPressed() {
    if (!shown() || !skippable_) return false;
    const Input& in = input();
    if (in.GetKeyDown(Key::Escape)) return true;
    for (const Touch& t : in.touches()) {
        bool inside = skipRect_.Contains(t.position);
        // The press must begin inside; the finger is remembered so that another finger's release
        // does not count.
        if (t.phase == TouchPhase::Began && inside) skipFinger_ = t.fingerId;
        if (t.phase == TouchPhase::Ended && t.fingerId == skipFinger_) {
            // A release outside also ends the press, without skipping.
            skipFinger_ = -9999;
            if (inside) return true;
        }
    }
    return false;
}

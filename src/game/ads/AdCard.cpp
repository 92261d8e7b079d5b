/*
 * Builds a full-screen card on a canvas of its own and reports when the player skips it. Awake
 * creates all the widgets once and leaves the card inactive, so it has to run before Show, Hide or
 * SetProgress, which use the widgets unchecked. Show fills in the texts and resets the progress,
 * SetProgress then updates the countdown, the bar and the skip control, and SkipPressed reads the
 * input. SetProgress and SkipPressed share skippable_, which decides whether a skip counts at all.
 */
#include "game/ads/AdCard.hpp"

#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>
#include <string>

namespace {
constexpr Color kBackdrop{0.035f, 0.045f, 0.08f, 0.97f};
constexpr Color kTrack{1, 1, 1, 0.16f};
constexpr Color kAccent{1.0f, 0.82f, 0.3f, 1};
constexpr Color kMuted{0.7f, 0.74f, 0.84f, 1};
constexpr Color kSkipBox{1, 1, 1, 0.14f};

// A widget under `parent`: anchored at `anchor` (fractions, y up) with its pivot there, `size`
// reference pixels, moved by `offset`.
RectTransform& Widget(Node& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 size,
                      Vec2 offset = {}) {
    auto& r = parent.CreateChild(name).AddComponent<RectTransform>();
    r.pivot = pivot;
    r.Place(anchor, offset, size);
    return r;
}
// Stretched across its parent between these anchors.
RectTransform& Band(Node& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 offsetMin = {}, Vec2 offsetMax = {}) {
    // Where both anchors have the same height, the offsets alone give the height: -24 and 24 make
    // a band 48 reference pixels high.
    auto& r = parent.CreateChild(name).AddComponent<RectTransform>();
    r.SetAnchors(anchorMin, anchorMax);
    r.offsetMin = offsetMin;
    r.offsetMax = offsetMax;
    return r;
}
Image& Fill(RectTransform& r, ImageShape shape, Color color, float radius = 0) {
    auto& image = r.node().AddComponent<Image>();
    image.shape = shape;
    image.color = color;
    image.radius = radius;
    return image;
}
Text& Words(RectTransform& r, float size, Color color, bool bold) {
    auto& t = r.node().AddComponent<Text>();
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    // On for all words made here; a text that must keep its size turns it off again.
    t.shrinkToFit = true;
    return t;
}
} // namespace

void AdCard::Awake() {
    // Sized by the screen's height, 960 reference pixels high, as a video's card would be.
    card_ = &node().CreateChild("Card");
    card_->AddComponent<RectTransform>();
    canvas_ = &card_->AddComponent<Canvas>();
    canvas_->referenceResolution = {540, 960};
    canvas_->match = 1;
    canvas_->SetLayer("Overlay");
    canvas_->order = 1000;
    Node& root = *card_;

    Fill(Band(root, "Backdrop", {0, 0}, {1, 1}), ImageShape::Rect, kBackdrop);

    RectTransform& badge = Widget(root, "Badge", {0, 1}, {0, 1}, {52, 30}, {24, -24});
    Fill(badge, ImageShape::RoundedRect, kAccent, 6);
    Words(Band(badge.node(), "BadgeText", {0, 0}, {1, 1}), 17, kBackdrop.WithAlpha(1), true).text =
        "AD";

    title_ = &Words(Band(root, "Title", {0.06f, 0.7f}, {0.94f, 0.7f}, {0, -24}, {0, 24}), 34,
                    Color::White(), true);
    subtitle_ = &Words(Band(root, "Subtitle", {0.1f, 0.64f}, {0.9f, 0.64f}, {0, -30}, {0, 30}), 20,
                       kMuted, false);
    subtitle_->wrap = true;

    RectTransform& ring = Widget(root, "Ring", {0.5f, 0.48f}, {0.5f, 0.5f}, {220, 220});
    Fill(ring, ImageShape::Ring, kTrack).thickness = 6;
    count_ = &Words(Band(ring.node(), "Count", {0, 0}, {1, 1}), 150, kAccent, true);
    // Keeps the number at its full size instead of fitting it to the ring.
    count_->shrinkToFit = false;

    RectTransform& track = Band(root, "Track", {0.15f, 0.28f}, {0.85f, 0.28f}, {0, -4}, {0, 4});
    Fill(track, ImageShape::RoundedRect, kTrack, 4);
    // Both anchors start at the left edge, so the bar has no width until SetProgress moves
    // anchorMax.x.
    barFill_ = &Band(track.node(), "Fill", {0, 0}, {0, 1});
    Fill(*barFill_, ImageShape::RoundedRect, kAccent, 4);
    // Hangs from its top edge 20 pixels below the middle of the track, which is 16 below the
    // track's lower edge.
    skipWait_ = &Words(Widget(root, "SkipWait", {0.5f, 0.28f}, {0.5f, 1}, {420, 36}, {0, -20}), 18,
                       kMuted, false);

    skip_ = &Widget(root, "Skip", {1, 1}, {1, 1}, {150, 60}, {-24, -18});
    Fill(*skip_, ImageShape::RoundedRect, kSkipBox, 30);
    auto& button = skip_->node().AddComponent<Button>();
    button.keys = {Key::Escape};
    Words(Band(skip_->node(), "Label", {0, 0}, {1, 1}), 20, Color::White(), true).text = "SKIP  >";
    card_->SetActive(false);
}

bool AdCard::shown() const {
    return card_ && card_->activeSelf();
}

Bounds2 AdCard::skipRect() const {
    // Laid out first so that the bounds match the current screen, even if the card was only just
    // shown.
    if (canvas_) canvas_->Layout();
    return skip_ ? skip_->ScreenBounds() : Bounds2{};
}

void AdCard::Show(const std::string& title, const std::string& subtitle) {
    title_->text = title;
    subtitle_->text = subtitle;
    // Forgets a press left over from an earlier showing, so lifting that finger cannot skip this
    // one.
    skipFinger_ = -9999;
    card_->SetActive(true);
    // Starts with an empty bar and skipping locked until the first real progress arrives; a skipIn
    // of 1 reads "You can skip in 1 s".
    SetProgress(0, 0, 1);
}

void AdCard::Hide() {
    card_->SetActive(false);
}

void AdCard::SetProgress(float remaining, float fraction, float skipIn) {
    // Rounded up, so 4.2 seconds show as 5 and 0 appears only when the time is over; negative
    // values count as 0.
    count_->text = std::to_string(int(std::ceil(std::max(0.0f, remaining))));
    // The anchor is a fraction of the track's width: 0.25 fills a quarter of it, and 1.2 is held
    // at 1.
    barFill_->anchorMax.x = Clamp01(fraction);
    barFill_->node().SetActive(fraction > 0);
    skippable_ = skipIn <= 0;
    skip_->alpha = skippable_ ? 1.0f : 0.0f; // placed all the same, so its rect is known
    skipWait_->text =
        skippable_ ? "" : "You can skip in " + std::to_string(int(std::ceil(skipIn))) + " s";
}

// Meant to be asked every frame, as a press and its release arrive in different frames. Touches
// are ignored while skipping is locked, so a finger put down too early does not skip when it is
// lifted later.
bool AdCard::SkipPressed() {
    if (!shown() || !skippable_) return false;
    const Input& in = input();
    if (in.GetKeyDown(Key::Escape)) return true;
    const Bounds2 rect = skipRect();
    for (const Touch& t : in.touches()) {
        bool inside = rect.Contains(t.position);
        if (t.phase == TouchPhase::Began && inside) skipFinger_ = t.fingerId;
        // Only the finger that went down on the control can complete the skip. Lifting it
        // elsewhere cancels the press.
        if (t.phase == TouchPhase::Ended && t.fingerId == skipFinger_) {
            skipFinger_ = -9999;
            if (inside) return true;
        }
    }
    return false;
}

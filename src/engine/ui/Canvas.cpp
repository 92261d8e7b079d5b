#include "engine/ui/Canvas.hpp"

#include "engine/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr float kHiddenAlpha = 0.001f; // a group this faint is neither drawn nor touched

// A rect kept clear of the insets its parent has (where the parent's safe part is smaller
// than its full rect); edges where the parent has none stay where they are.
Bounds2 Inset(Bounds2 rect, const Bounds2& outer, const Bounds2& safe) {
    if (safe.min.x > outer.min.x) rect.min.x = std::max(rect.min.x, safe.min.x);
    if (safe.min.y > outer.min.y) rect.min.y = std::max(rect.min.y, safe.min.y);
    if (safe.max.x < outer.max.x) rect.max.x = std::min(rect.max.x, safe.max.x);
    if (safe.max.y < outer.max.y) rect.max.y = std::min(rect.max.y, safe.max.y);
    rect.max.x = std::max(rect.max.x, rect.min.x);
    rect.max.y = std::max(rect.max.y, rect.min.y);
    return rect;
}
} // namespace

Canvas::Canvas() {
    space = DrawSpace::Screen;
    SetLayer("Interface");
}

Vec2 Canvas::fieldSize() const {
    return input().screenSize();
}

Bounds2 Canvas::WorldBounds() const {
    return Bounds2::FromMinMax({-1e6f, -1e6f}, {1e6f, 1e6f}); // it covers the field, always
}

Node* Canvas::Find(std::string_view name) const {
    const_cast<Canvas*>(this)->Refresh();
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : it->second;
}

void Canvas::Refresh() {
    if (generation_ == RectTransform::Generation()) return;
    generation_ = RectTransform::Generation();
    elements_.clear();
    names_.clear();
    if (node().GetComponent<RectTransform>())
        Visit(node(), -1);
    else
        for (Node* child : node().children())
            Visit(*child, -1);
    // Fingers on buttons that are gone are forgotten.
    std::erase_if(held_, [&](const Held& h) {
        if (!h.button) return false;
        for (const Element& e : elements_)
            if (e.button == h.button) return false;
        return true;
    });
}

void Canvas::Visit(Node& n, int parent) {
    RectTransform* rect = n.GetComponent<RectTransform>();
    if (!rect) return; // not a widget: nothing under it is laid out either
    int index = int(elements_.size());
    elements_.push_back({&n, rect, n.GetComponent<Image>(), n.GetComponent<Text>(),
                         n.GetComponent<Button>(), n.GetComponent<Panel>(),
                         n.GetComponent<Slider>(), parent, 0});
    names_.emplace(n.name, &n);
    for (Node* child : n.children())
        Visit(*child, index);
    elements_[size_t(index)].end = int(elements_.size());
}

void Canvas::HideFrom(size_t first, size_t end) {
    for (size_t j = first; j < end; ++j)
        elements_[j].rect->shown_ = elements_[j].rect->laidOut_ = false;
}

void Canvas::Layout() {
    Refresh();
    field_ = fieldSize();
    float wide = field_.x / std::max(1.0f, referenceResolution.x);
    float tall = field_.y / std::max(1.0f, referenceResolution.y);
    scale_ = (wide > 0 && tall > 0)
                 ? std::exp2(LerpUnclamped(std::log2(wide), std::log2(tall), Clamp01(match)))
                 : 1.0f;
    const float s = scale_;
    const Bounds2 fieldRect = Bounds2::FromMinMax({0, 0}, field_);
    // Widgets keep to the safe area; backdrops and the steering halves still reach the
    // screen's edges, and what lies inside them keeps to the safe area.
    const SafeInsets& in = input().safeInsets();
    const Bounds2 safeRect = Bounds2::FromMinMax(
        {std::clamp(in.left, 0.0f, field_.x), std::clamp(in.top, 0.0f, field_.y)},
        {std::max(std::clamp(in.left, 0.0f, field_.x), field_.x - std::max(0.0f, in.right)),
         std::max(std::clamp(in.top, 0.0f, field_.y), field_.y - std::max(0.0f, in.bottom))});
    inner_.resize(elements_.size());
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& e = elements_[i];
        RectTransform& r = *e.rect;
        r.canvas_ = this;
        const RectTransform* p = e.parent >= 0 ? elements_[size_t(e.parent)].rect : nullptr;
        if ((p && !p->laidOut_) || !e.node->ActiveInHierarchy()) {
            HideFrom(i, size_t(e.end));
            i = size_t(e.end) - 1;
            continue;
        }
        // Faded-out widgets are still placed: a blocking panel blocks while it fades in.
        const bool hidden = e.panel && e.panel->hidden;
        const float alpha = hidden ? 0.0f : (p ? p->groupAlpha_ : 1.0f) * Clamp01(r.alpha);
        // Placed by anchors alone and spanning the parent on an axis (a backdrop, a steering
        // half's height): that axis takes the parent's full rect, else its safe part.
        const bool anchored =
            r.offsetMin.x == 0 && r.offsetMin.y == 0 && r.offsetMax.x == 0 && r.offsetMax.y == 0;
        const Bounds2& outer = p ? p->rect_ : fieldRect;
        const Bounds2& safe = p ? inner_[size_t(e.parent)] : safeRect;
        const Bounds2& px = anchored && r.anchorMin.x == 0 && r.anchorMax.x == 1 ? outer : safe;
        const Bounds2& py = anchored && r.anchorMin.y == 0 && r.anchorMax.y == 1 ? outer : safe;
        const float pw = px.max.x - px.min.x, ph = py.max.y - py.min.y;
        if (e.slider && e.slider->fillRect)
            e.slider->fillRect->anchorMax.x = e.slider->NormalizedValue();
        // Anchors and offsets are y up; field pixels are y down.
        float x0 = px.min.x + r.anchorMin.x * pw + r.offsetMin.x * s;
        float x1 = px.min.x + r.anchorMax.x * pw + r.offsetMax.x * s;
        float bottom = py.max.y - r.anchorMin.y * ph - r.offsetMin.y * s;
        float top = py.max.y - r.anchorMax.y * ph - r.offsetMax.y * s;
        r.rect_ = Bounds2::FromMinMax({x0, top}, {x1, bottom});
        inner_[i] = anchored ? Inset(r.rect_, outer, safe) : r.rect_;

        Vec2 pivot{x0 + r.pivot.x * (x1 - x0), bottom - r.pivot.y * (bottom - top)};
        float press =
            e.button ? LerpUnclamped(1.0f, e.button->pressScale, e.button->PressAmount()) : 1.0f;
        Vec2 k{r.scale.x * press, r.scale.y * press};
        Vec2 moved{pivot.x + r.position.x * s, pivot.y - r.position.y * s};
        Affine2 local{k.x, 0, 0, k.y, moved.x - k.x * pivot.x, moved.y - k.y * pivot.y};
        r.toScreen_ = p ? p->toScreen_ * local : local;
        r.groupAlpha_ = alpha;
        r.laidOut_ = true;
        r.shown_ = alpha > kHiddenAlpha;
        r.interactable_ = (p ? p->interactable_ : true) && (!e.panel || PanelReacts(*e.panel));
    }
}

namespace {
// A plain rectangle over the whole field: the draw list may fold it into what it covers.
bool CoversField(const Image& image, ImageShape shape, const Affine2& toPixels, const Bounds2& rect,
                 const Affine2& view, Vec2 field) {
    if (image.shape != shape || image.shadowColor.a > 0) return false;
    if (toPixels.b != 0 || toPixels.c != 0 || view.b != 0 || view.c != 0) return false;
    const Vec2 p0 = toPixels.Apply(rect.min), p1 = toPixels.Apply(rect.max);
    const Vec2 f0 = view.Apply({0, 0}), f1 = view.Apply(field);
    return std::min(p0.x, p1.x) <= std::min(f0.x, f1.x) &&
           std::min(p0.y, p1.y) <= std::min(f0.y, f1.y) &&
           std::max(p0.x, p1.x) >= std::max(f0.x, f1.x) &&
           std::max(p0.y, p1.y) >= std::max(f0.y, f1.y);
}

// A spotlight over the whole field: its darkening folds into what it covers but the hole's
// square (output pixels), where what lies beneath is drawn again under the shape's inner part.
bool FoldAroundHole(DrawList& list, Image& image, const Affine2& toPixels, const Bounds2& rect,
                    float scale, float alpha, const Affine2& view, Vec2 field) {
    if (!CoversField(image, ImageShape::Hole, toPixels, rect, view, field)) return false;
    const float ppx = std::fabs(toPixels.a);
    if (ppx <= 0 || std::fabs(toPixels.d) != ppx) return false;
    const Vec2 size = rect.Size(), centre = rect.Center();
    const float r = std::min(image.radius * scale, std::min(size.x, size.y) * 0.5f);
    const Vec2 c = toPixels.Apply(centre);
    const float reach = r * ppx + 2; // the rim's fringe, and a pixel to round out
    const int x0 = int(std::floor(c.x - reach)), y0 = int(std::floor(c.y - reach));
    const int x1 = int(std::ceil(c.x + reach)), y1 = int(std::ceil(c.y + reach));
    const Vec2 f0 = view.Apply({0, 0}), f1 = view.Apply(field);
    if (float(x0) < std::min(f0.x, f1.x) || float(y0) < std::min(f0.y, f1.y) ||
        float(x1) > std::max(f0.x, f1.x) || float(y1) > std::max(f0.y, f1.y))
        return false;
    // The shape drawn again a little wider than the square, so its outer fringe is clipped off.
    const float half = std::max(
        (std::max({float(x1) - c.x, c.x - float(x0), float(y1) - c.y, c.y - float(y0)}) + 3) / ppx,
        r + 1.5f);
    if (centre.x - half - 1 < rect.min.x || centre.x + half + 1 > rect.max.x ||
        centre.y - half - 1 < rect.min.y || centre.y + half + 1 > rect.max.y)
        return false;
    const PixelRect square{x0, y0, x1 - x0, y1 - y0};
    if (!list.FoldOverlayAround(image.color.WithAlpha(image.color.a * alpha), square)) return false;
    list.SetClipRect(square);
    image.Draw(list, toPixels, Bounds2::FromCenterSize(centre, {2 * half, 2 * half}), scale, alpha);
    list.ClearClipRect();
    return true;
}
} // namespace

void Canvas::Draw(DrawContext& context) {
    Layout();
    for (size_t i = 0; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        if (!e.rect->shown_) { // everything under a faded or inactive widget is hidden too
            i = size_t(e.end) - 1;
            continue;
        }
        Affine2 toPixels = context.view * e.rect->toScreen_;
        const float alpha = e.rect->groupAlpha_;
        const bool folded =
            e.image &&
            ((CoversField(*e.image, ImageShape::Rect, toPixels, e.rect->rect_, context.view,
                          field_) &&
              context.list.FoldOverlay(e.image->color.WithAlpha(e.image->color.a * alpha))) ||
             FoldAroundHole(context.list, *e.image, toPixels, e.rect->rect_, scale_, alpha,
                            context.view, field_));
        if (e.image && !folded) e.image->Draw(context.list, toPixels, e.rect->rect_, scale_, alpha);
        if (e.text)
            e.text->Draw(context.list, toPixels, e.rect->rect_, scale_, e.rect->groupAlpha_);
    }
}

bool Canvas::PanelReacts(const Panel& panel) const {
    return panel.interactable && (panel.screen.empty() || !screenUp || screenUp(panel.screen));
}

bool Canvas::Reacts(const Element& e) const {
    return e.button && e.rect->shown_ && e.rect->interactable_ && e.button->interactable;
}

Canvas::Hit Canvas::HitTest(Vec2 point) {
    for (size_t i = elements_.size(); i-- > 0;) {
        const Element& e = elements_[i];
        bool blocks = e.rect->laidOut_ && e.panel && e.panel->blocksInput;
        if (!e.rect->shown_ && !blocks) continue;
        bool target = blocks || e.button || (e.image && e.image->raycastTarget);
        if (!target || !e.rect->Contains(point)) continue;
        return {e.rect, Reacts(e) ? e.button : nullptr};
    }
    return {};
}

Button* Canvas::KeyTarget(Key key) {
    for (size_t i = elements_.size(); i-- > 0;) {
        const Element& e = elements_[i];
        if (e.rect->laidOut_ && e.panel && e.panel->blocksInput) {
            if (Reacts(e) && e.button->HasKey(key)) return e.button;
            return nullptr; // everything beneath is covered, even while it fades in
        }
        if (!e.rect->shown_) continue;
        if (Reacts(e) && e.button->HasKey(key)) return e.button;
    }
    return nullptr;
}

void Canvas::Relayout() {
    if (!inputChanged_) return;
    inputChanged_ = false;
    Layout(); // a handler may have switched screens: the next touch sees the new ones
}

void Canvas::PressAt(int finger, Vec2 point) {
    Relayout();
    Hit hit = HitTest(point);
    held_.push_back({finger, hit.button});
    // The newest finger: on a hold control it takes over from the others (SettleHolds).
    Engage(held_.back());
}

void Canvas::Engage(Held& h) {
    if (!h.button || h.pressing) return;
    h.pressing = true;
    h.button->Press(h.finger);
    inputChanged_ = true;
}

void Canvas::Disengage(Held& h) {
    if (!h.button || !h.pressing) return;
    h.pressing = false;
    h.button->Release(h.finger, false);
    inputChanged_ = true;
}

void Canvas::ReleaseFinger(int finger, Vec2 point, bool click, bool isKey) {
    auto it =
        std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; });
    if (it == held_.end()) return;
    Button* button = it->button;
    Key key = it->key;
    bool pressing = it->pressing;
    held_.erase(it);
    if (!button || !pressing) return;
    Relayout();
    const Element* e = nullptr;
    for (const Element& el : elements_)
        if (el.button == button) e = &el;
    // Clicks only while it is still the control on top: a panel raised since the press (a
    // blocker, a modal screen) takes the click.
    bool inside =
        e && Reacts(*e) && (isKey ? KeyTarget(key) == button : HitTest(point).button == button);
    button->Release(finger, click && inside);
    inputChanged_ = true;
}

void Canvas::DropLostPresses() {
    for (size_t i = 0; i < held_.size();) {
        Button* b = held_[i].button;
        bool keep = !b;
        if (b)
            for (const Element& e : elements_)
                if (e.button == b) keep = Reacts(e);
        if (keep) {
            ++i;
            continue;
        }
        // The finger stays down on nothing: a hold control may take it again when it is back.
        Disengage(held_[i]);
        held_[i].button = nullptr;
        ++i;
    }
}

void Canvas::TakeHeldFingers() {
    const Input& in = input();
    for (Held& h : held_) {
        if (h.button && !h.button->takesHeld) continue; // a plain button keeps its finger
        Button* target = nullptr;
        if (h.key != Key::Unknown) {
            if (h.button) continue;
            target = KeyTarget(h.key);
        } else if (const Touch* t = in.FindTouch(h.finger)) {
            target = HitTest(t->position).button;
        }
        // A finger on a hold control goes with it where it slides: onto another hold control,
        // or off the controls; sliding over a plain button neither presses it nor lets go.
        if (target && !target->takesHeld) continue;
        if (target == h.button) continue;
        Disengage(h);
        h.button = target;
    }
}

void Canvas::SettleHolds() {
    // Fingers are kept in the order they came down: the newest on a hold control steers.
    Held* newest = nullptr;
    for (Held& h : held_)
        if (h.button && h.button->takesHeld) newest = &h;
    if (newest) Engage(*newest); // first: a control held by two fingers stays held
    for (Held& h : held_)
        if (&h != newest && h.button && h.button->takesHeld) Disengage(h);
}

void Canvas::Update() {
    Layout();
    DropLostPresses();
    const Input& in = input();
    for (const Touch& t : in.touches()) {
        bool known = std::any_of(held_.begin(), held_.end(),
                                 [&](const Held& h) { return h.finger == t.fingerId; });
        switch (t.phase) {
        case TouchPhase::Began:
            if (!known) PressAt(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
            if (!known) PressAt(t.fingerId, t.position); // down and up within one frame
            ReleaseFinger(t.fingerId, t.position, true, false);
            break;
        case TouchPhase::Canceled:
            ReleaseFinger(t.fingerId, t.position, false, false);
            break;
        default:
            break;
        }
    }
    // Keys first gathered: a handler may switch screens while they are routed.
    std::array<bool, size_t(Key::Count)> seen{};
    keys_.clear();
    for (const Element& e : elements_)
        if (e.button)
            for (Key key : e.button->keys)
                if (!seen[size_t(key)]) seen[size_t(key)] = true, keys_.push_back(key);
    for (Key key : keys_) {
        if (in.GetKeyDown(key)) {
            Relayout();
            Button* target = KeyTarget(key);
            held_.push_back({KeyFinger(key), target, key});
            Engage(held_.back());
        }
        if (in.GetKeyUp(key)) ReleaseFinger(KeyFinger(key), {}, true, true);
    }
    Relayout();
    TakeHeldFingers();
    SettleHolds();
}

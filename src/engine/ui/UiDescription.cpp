#include "engine/ui/UiDescription.hpp"

#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Pictures.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiActions.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

using Names = std::set<std::string, std::less<>>;

struct ImageSpec {
    ImageShape shape = ImageShape::Rect;
    Color color = Color::White();
    float radius = 0, thickness = 8;
    std::string picture;
    bool raycastTarget = false, preserveAspect = true;
    Color shadow = Color::Clear();
    Vec2 shadowOffset{0, -8};
};

struct TextSpec {
    std::string content;
    float size = 48;
    Color color = Color::White();
    bool bold = false, italic = false, smallCaps = false, wrap = false, shrinkToFit = false;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    float lineSpacing = 1;
    Color shadow = Color::Clear();
    Vec2 shadowOffset{0, -6};
};

struct ButtonSpec {
    std::function<void()> onClick, onPress, onRelease;
    std::vector<Key> keys;
    bool interactable = true;
    float pressScale = 0.94f;
};

struct SliderSpec {
    float minValue = 0, maxValue = 1, value = 0;
    std::string fill;
};

struct WidgetSpec {
    std::string name, parent;
    bool active = true;
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, offsetMin, offsetMax, pivot{0.5f, 0.5f};
    float scale = 1, opacity = 1;
    std::optional<ImageSpec> image;
    std::optional<TextSpec> text;
    std::optional<ButtonSpec> button;
    bool hasPanel = false;
    bool panelInteractable = true, panelBlocks = false;
    std::optional<SliderSpec> slider;
    std::string animator;
    std::string role;
};

struct CanvasSpec {
    Vec2 referenceResolution{1080, 1920};
    float match = 0;
    std::string layer = "Interface";
    int32_t order = 0;
    std::vector<std::string> animators;
    std::vector<WidgetSpec> widgets;
    std::map<std::string, std::shared_ptr<AnimatorDefinition>, std::less<>> definitions;
    std::string incomplete;
};

// Checks an action text as the field is read; the rule is what was wrong with it.
void DescribeAction(Schema& s, std::string_view key, std::function<void()>& out,
                    const UiActions& actions) {
    std::string text, problem;
    auto rule = s.Field(key, text);
    if (!s.Has(key)) return;
    auto resolved = actions.Resolve(text);
    if (resolved) out = std::move(*resolved);
    else problem = resolved.error();
    rule.Check([&](const std::string&) { return problem.empty(); }, problem);
}

void DescribeImage(Schema& s, ImageSpec& image) {
    s.Enum("shape", image.shape,
           {{"Rect", ImageShape::Rect},   {"RoundedRect", ImageShape::RoundedRect},
            {"Circle", ImageShape::Circle}, {"Ring", ImageShape::Ring},
            {"Frame", ImageShape::Frame}, {"Picture", ImageShape::Picture}});
    s.Field("color", image.color);
    s.Field("radius", image.radius).Min(0.0f);
    s.Field("thickness", image.thickness).Positive();
    s.Field("picture", image.picture)
        .Check([](const std::string& p) { return Pictures::Has(p); }, [] {
            std::string rule = "must name a picture:";
            for (auto& n : Pictures::Names()) rule += " " + n;
            return rule;
        }());
    if (s.Has("picture") && !s.Has("shape")) image.shape = ImageShape::Picture;
    s.Field("raycastTarget", image.raycastTarget);
    s.Field("preserveAspect", image.preserveAspect);
    s.Field("shadow", image.shadow);
    s.Field("shadowOffset", image.shadowOffset);
}

void DescribeText(Schema& s, TextSpec& t) {
    s.Field("content", t.content);
    s.Field("size", t.size).Positive();
    s.Field("color", t.color);
    s.Field("bold", t.bold);
    s.Field("italic", t.italic);
    s.Field("smallCaps", t.smallCaps);
    s.Field("wrap", t.wrap);
    s.Field("shrinkToFit", t.shrinkToFit);
    s.Enum("align", t.align,
           {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    s.Enum("verticalAlign", t.verticalAlign,
           {{"Top", TextVerticalAlign::Top},
            {"Middle", TextVerticalAlign::Middle},
            {"Bottom", TextVerticalAlign::Bottom}});
    s.Field("lineSpacing", t.lineSpacing).Positive();
    s.Field("shadow", t.shadow);
    s.Field("shadowOffset", t.shadowOffset);
}

void DescribeButton(Schema& s, ButtonSpec& b, const UiActions& actions) {
    DescribeAction(s, "onClick", b.onClick, actions);
    DescribeAction(s, "onPress", b.onPress, actions);
    DescribeAction(s, "onRelease", b.onRelease, actions);
    std::vector<std::string> keys;
    s.Field("keys", keys).Check(
        [](const std::vector<std::string>& k) {
            return std::all_of(k.begin(), k.end(), [](auto& n) { return KeyFromName(n) != Key::Unknown; });
        },
        "must be key names such as \"Return\", \"Escape\" or \"Left\"");
    for (auto& k : keys) b.keys.push_back(KeyFromName(k));
    s.Field("interactable", b.interactable);
    s.Field("pressScale", b.pressScale).Between(0.5f, 1.5f);
}

void DescribePlacement(Schema& s, WidgetSpec& w) {
    Vec2 anchor{0.5f, 0.5f}, offset{0, 0}, size{0, 0};
    s.Field("anchorMin", w.anchorMin).Between(0.0f, 1.0f);
    s.Field("anchorMax", w.anchorMax).Between(0.0f, 1.0f);
    s.Field("anchor", anchor).Between(0.0f, 1.0f);
    s.Field("pivot", w.pivot);
    s.Field("offsetMin", w.offsetMin);
    s.Field("offsetMax", w.offsetMax);
    s.Field("offset", offset);
    s.Field("size", size).Min(0.0f);
    std::vector<float> margin;
    s.Field("margin", margin).Check([](auto& m) { return m.size() == 1 || m.size() == 4; },
                                    "must be [all] or [left, bottom, right, top]");
    if (margin.size() == 1) margin.assign(4, margin[0]);
    if (margin.size() == 4) {
        w.offsetMin = {margin[0], margin[1]};
        w.offsetMax = {-margin[2], -margin[3]};
    }
    if (s.Has("anchor")) w.anchorMin = w.anchorMax = anchor;
    if (s.Has("size")) {
        // A fixed size: the pivot sits at `offset` from the anchor point.
        w.offsetMin = {offset.x - size.x * w.pivot.x, offset.y - size.y * w.pivot.y};
        w.offsetMax = {offset.x + size.x * (1 - w.pivot.x), offset.y + size.y * (1 - w.pivot.y)};
    } else if (s.Has("offset")) {
        w.offsetMin += offset;
        w.offsetMax += offset;
    }
}

void DescribeWidget(Schema& s, WidgetSpec& w, const Names& above, const Names& all,
                    const Names& animators, const UiActions& actions) {
    s.Field("parent", w.parent).Check([&](const std::string& p) { return above.count(p) > 0; },
                                      "must name a widget above this one");
    s.Field("active", w.active);
    DescribePlacement(s, w);
    s.Field("scale", w.scale).Positive();
    s.Field("opacity", w.opacity).Between(0.0f, 1.0f);
    s.Field("role", w.role).NonEmpty();
    s.Field("animator", w.animator).Check([&](const std::string& a) { return animators.count(a) > 0; },
                                          "must name one of the animations");
    if (s.Has("image")) s.Table("image", [&](Schema& t) { DescribeImage(t, w.image.emplace()); });
    if (s.Has("text")) s.Table("text", [&](Schema& t) { DescribeText(t, w.text.emplace()); });
    if (s.Has("button"))
        s.Table("button", [&](Schema& t) { DescribeButton(t, w.button.emplace(), actions); });
    if (s.Has("panel")) {
        w.hasPanel = true;
        s.Table("panel", [&](Schema& t) {
            t.Field("interactable", w.panelInteractable);
            t.Field("blocksInput", w.panelBlocks);
        });
    }
    if (s.Has("slider"))
        s.Table("slider", [&](Schema& t) {
            SliderSpec& sl = w.slider.emplace();
            t.Field("min", sl.minValue);
            t.Field("max", sl.maxValue);
            t.Field("value", sl.value);
            t.Field("fill", sl.fill).Check([&](const std::string& f) { return all.count(f) > 0; },
                                           "must name a widget");
        });
}

Result<CanvasSpec> ReadCanvas(SceneData& data, std::string_view table, const UiActions& actions) {
    // First the names, so a widget can refer to one further down and an animator to any.
    Names widgetNames, animatorNames;
    auto names = data.Apply(table, [&](Schema& s) {
        s.Each("widgets", [&](std::string_view n, Schema&) { widgetNames.emplace(n); });
        s.Each("animations", [&](std::string_view n, Schema&) { animatorNames.emplace(n); });
    });
    if (!names) return MakeError(names.error());

    CanvasSpec spec;
    AnimatorDefinition::Checks checks;
    checks.actions = &actions;
    checks.isTarget = [&](std::string_view n) { return widgetNames.count(n) > 0; };
    auto read = data.Apply(table, [&](Schema& s) {
        s.Field("referenceResolution", spec.referenceResolution).Positive();
        s.Field("match", spec.match).Between(0.0f, 1.0f);
        s.Field("layer", spec.layer).NonEmpty();
        s.Field("order", spec.order);
        s.Field("animators", spec.animators).Check(
            [&](const std::vector<std::string>& a) {
                return std::all_of(a.begin(), a.end(), [&](auto& n) { return animatorNames.count(n) > 0; });
            },
            "must name animations of this table");
        s.Each("animations", [&](std::string_view n, Schema& a) {
            auto def = std::make_shared<AnimatorDefinition>();
            def->Describe(a, checks);
            if (spec.incomplete.empty()) spec.incomplete = def->incomplete;
            spec.definitions.emplace(std::string(n), std::move(def));
        });
        Names above;
        s.Each("widgets", [&](std::string_view n, Schema& w) {
            WidgetSpec& widget = spec.widgets.emplace_back();
            widget.name = std::string(n);
            DescribeWidget(w, widget, above, widgetNames, animatorNames, actions);
            above.emplace(n);
        });
    });
    if (!read) return MakeError(read.error());
    if (!spec.incomplete.empty()) return MakeError(data.DisplayName() + ": " + spec.incomplete);
    return spec;
}

Node* FindUnder(Node& root, std::string_view name) {
    for (Node* child : root.children()) {
        if (child->name == name) return child;
        if (Node* deeper = FindUnder(*child, name)) return deeper;
    }
    return nullptr;
}

} // namespace

Result<Canvas*> BuildCanvas(SceneData& data, std::string_view table, Node& node,
                            const UiActions& actions) {
    auto read = ReadCanvas(data, table, actions);
    if (!read) return MakeError(read.error());
    CanvasSpec& spec = *read;

    node.AddComponent<RectTransform>();
    Canvas& canvas = node.AddComponent<Canvas>();
    canvas.referenceResolution = spec.referenceResolution;
    canvas.match = spec.match;
    canvas.SetLayer(spec.layer);
    canvas.order = spec.order;

    std::map<std::string, Node*, std::less<>> nodes;
    for (const WidgetSpec& w : spec.widgets) {
        Node& parent = w.parent.empty() ? node : *nodes.at(w.parent);
        Node& n = parent.CreateChild(w.name);
        nodes[w.name] = &n;
        auto& r = n.AddComponent<RectTransform>();
        r.anchorMin = w.anchorMin;
        r.anchorMax = w.anchorMax;
        r.offsetMin = w.offsetMin;
        r.offsetMax = w.offsetMax;
        r.pivot = w.pivot;
        r.scale = {w.scale, w.scale};
        r.alpha = w.opacity;
        r.role = w.role;
        if (w.image) {
            auto& image = n.AddComponent<Image>();
            image.shape = w.image->shape;
            image.color = w.image->color;
            image.radius = w.image->radius;
            image.thickness = w.image->thickness;
            image.picture = w.image->picture;
            image.raycastTarget = w.image->raycastTarget;
            image.preserveAspect = w.image->preserveAspect;
            image.shadowColor = w.image->shadow;
            image.shadowOffset = w.image->shadowOffset;
        }
        if (w.text) {
            auto& text = n.AddComponent<Text>();
            text.text = w.text->content;
            text.fontSize = w.text->size;
            text.color = w.text->color;
            text.bold = w.text->bold;
            text.italic = w.text->italic;
            text.smallCaps = w.text->smallCaps;
            text.wrap = w.text->wrap;
            text.shrinkToFit = w.text->shrinkToFit;
            text.align = w.text->align;
            text.verticalAlign = w.text->verticalAlign;
            text.lineSpacing = w.text->lineSpacing;
            text.shadowColor = w.text->shadow;
            text.shadowOffset = w.text->shadowOffset;
        }
        if (w.button) {
            auto& button = n.AddComponent<Button>();
            button.keys = w.button->keys;
            button.interactable = w.button->interactable;
            button.pressScale = w.button->pressScale;
            if (w.button->onClick) button.clicked += w.button->onClick;
            if (w.button->onPress) button.pressed += w.button->onPress;
            if (w.button->onRelease) button.released += w.button->onRelease;
        }
        if (w.hasPanel) {
            auto& panel = n.AddComponent<Panel>();
            panel.interactable = w.panelInteractable;
            panel.blocksInput = w.panelBlocks;
        }
        if (w.slider) {
            auto& slider = n.AddComponent<Slider>();
            slider.minValue = w.slider->minValue;
            slider.maxValue = w.slider->maxValue;
            slider.SetValue(w.slider->value);
        }
    }
    for (const WidgetSpec& w : spec.widgets) {
        Node* n = nodes.at(w.name);
        if (w.slider && !w.slider->fill.empty())
            n->GetComponent<Slider>()->fillRect = nodes.at(w.slider->fill)->GetComponent<RectTransform>();
        if (!w.active) n->SetActive(false);
    }

    // Animators last: their first state's pose has the final word on the widgets.
    auto bind = [&](Node& owner, const std::string& defName) -> Result<void> {
        auto& animator = owner.AddComponent<Animator>();
        animator.name = defName;
        Node* ownerNode = &owner;
        auto finder = [ownerNode, &canvas](std::string_view name) -> Node* {
            if (Node* n = FindUnder(*ownerNode, name)) return n;
            return canvas.Find(name);
        };
        auto r = animator.Bind(spec.definitions.at(defName), actions, finder);
        if (!r) return MakeError(data.DisplayName() + ": " + std::string(table) + ": " + r.error());
        return {};
    };
    for (const std::string& a : spec.animators)
        if (auto r = bind(node, a); !r) return MakeError(r.error());
    for (const WidgetSpec& w : spec.widgets)
        if (!w.animator.empty())
            if (auto r = bind(*nodes.at(w.name), w.animator); !r) return MakeError(r.error());
    return &canvas;
}

/*
 * Turns a table of scene data into a live canvas by running the same Describe functions twice.
 * Check first collects the widget and animation names, then reads every value into throwaway
 * components, so a mistake in the file is reported before the target node is touched. BuildCanvas
 * then reads the table again into components on newly created nodes and puts aside in Later what
 * needs the whole tree. Slider fills and inactive flags are settled after that, and animators are
 * bound last. Known carries the names and the action resolver through both passes, so its actions
 * must be set before Check runs.
 */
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
#include <set>

namespace {

using Names = std::set<std::string, std::less<>>;

// What a widget's table may refer to, known before any widget is read.
struct Known {
    // Both sets are complete before any value is read, so a slider's fill or a screen may name a
    // widget further down the file.
    Names widgets, animations;
    Names above; // the widgets read so far, in file order
    const UiActions* actions = nullptr;
};

// Where one widget's values go: spare parts while the file is checked, the widget's own
// components while it is built. Both passes read through the same code.
class WidgetParts {
  public:
    virtual ~WidgetParts() = default;
    virtual RectTransform& Rect() = 0;
    virtual Image& AddImage() = 0;
    virtual Text& AddText() = 0;
    virtual Button& AddButton() = 0;
    virtual Panel& AddPanel() = 0;
    virtual Slider& AddSlider() = 0;
};

// The values read into these parts are dropped; only the errors matter. The components belong to
// no node, so whatever the Describe functions call on them, such as Place or SetValue, has to work
// without one.
class SpareParts : public WidgetParts {
  public:
    RectTransform& Rect() override { return rect; }
    Image& AddImage() override { return image; }
    Text& AddText() override { return text; }
    Button& AddButton() override { return button; }
    Panel& AddPanel() override { return panel; }
    Slider& AddSlider() override { return slider; }

  private:
    RectTransform rect;
    Image image;
    Text text;
    Button button;
    Panel panel;
    Slider slider;
};

class NodeParts : public WidgetParts {
  public:
    // The RectTransform is added at once rather than on request, so each built widget has one;
    // BuildCanvas relies on that when it links slider fills.
    explicit NodeParts(Node& n) : node_(n), rect_(n.AddComponent<RectTransform>()) {}
    RectTransform& Rect() override { return rect_; }
    // Each call adds another component, so a Describe function must ask once and keep the
    // reference.
    Image& AddImage() override { return node_.AddComponent<Image>(); }
    Text& AddText() override { return node_.AddComponent<Text>(); }
    Button& AddButton() override { return node_.AddComponent<Button>(); }
    Panel& AddPanel() override { return node_.AddComponent<Panel>(); }
    Slider& AddSlider() override { return node_.AddComponent<Slider>(); }

  private:
    Node& node_;
    RectTransform& rect_;
};

// What is settled once every widget exists.
struct Later {
    bool active = true;
    std::string animator;
    // Empty when no fill is named. The name may belong to a widget that is not created yet, so the
    // pointer has to wait.
    std::string sliderFill;
};

// Positions and sizes are reference pixels; nothing on a screen is larger than this.
constexpr float kMostPixels = 100000.0f;

// An action text, checked as it is read; the rule is what was wrong with it.
void DescribeAction(Schema& s, std::string_view key, Event& event, const UiActions& actions) {
    std::string text, problem;
    auto rule = s.Field(key, text);
    // An absent key leaves the event without a handler, which is no error.
    if (!s.Has(key)) return;
    auto resolved = actions.Resolve(text);
    if (resolved)
        event += std::move(*resolved);
    else
        problem = resolved.error();
    // The text is resolved before this check so that the resolver's own error can serve as the
    // rule; an empty problem means it resolved.
    rule.Check([&](const std::string&) { return problem.empty(); }, problem);
}

// A widget with a role is coloured by the theme every frame: a colour of its own would never show.
constexpr std::string_view kThemed = "is the theme's on a widget with a role: leave it out";

void DescribeImage(Schema& s, Image& image, bool themed) {
    s.Enum("shape", image.shape,
           {{"Rect", ImageShape::Rect},
            {"RoundedRect", ImageShape::RoundedRect},
            {"Circle", ImageShape::Circle},
            {"Ring", ImageShape::Ring},
            {"Frame", ImageShape::Frame},
            {"Hole", ImageShape::Hole},
            {"Picture", ImageShape::Picture}});
    s.Field("color", image.color).Check([&](const Color&) { return !themed; }, kThemed);
    s.Field("radius", image.radius).Between(0.0f, kMostPixels);
    s.Field("thickness", image.thickness).Positive().Max(kMostPixels);
    s.Field("feather", image.feather).Between(0.0f, kMostPixels);
    // The rule lists the pictures that exist, so its text is put together on each call.
    s.Field("picture", image.picture)
        .Check([](const std::string& p) { return Pictures::Has(p); },
               [] {
                   std::string rule = "must name a picture:";
                   for (auto& n : Pictures::Names())
                       rule += " " + n;
                   return rule;
               }());
    // Naming a picture is enough to show it, but a shape given in the file wins, even if it is a
    // different one.
    if (s.Has("picture") && !s.Has("shape")) image.shape = ImageShape::Picture;
    s.Field("raycastTarget", image.raycastTarget);
    s.Field("preserveAspect", image.preserveAspect);
    s.Field("shadow", image.shadowColor);
    s.Field("shadowOffset", image.shadowOffset).Between(-kMostPixels, kMostPixels);
}

void DescribeText(Schema& s, Text& t, bool themed) {
    // Set before the fields are read, so 48 stands when the table gives no size.
    t.fontSize = 48;
    s.Field("content", t.text);
    s.Field("size", t.fontSize).Between(1, 400); // each size bakes a glyph atlas
    s.Field("color", t.color).Check([&](const Color&) { return !themed; }, kThemed);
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
    s.Field("lineSpacing", t.lineSpacing).Positive().Max(10.0f);
    s.Field("shadow", t.shadowColor);
    s.Field("shadowOffset", t.shadowOffset).Between(-kMostPixels, kMostPixels);
}

void DescribeButton(Schema& s, Button& b, const UiActions& actions) {
    DescribeAction(s, "onClick", b.clicked, actions);
    DescribeAction(s, "onPress", b.pressed, actions);
    DescribeAction(s, "onRelease", b.released, actions);
    std::vector<std::string> keys;
    s.Field("keys", keys)
        .Check(
            [](const std::vector<std::string>& k) {
                // An empty list passes, leaving the button without keys.
                return std::all_of(k.begin(), k.end(),
                                   [](auto& n) { return KeyFromName(n) != Key::Unknown; });
            },
            "must be key names such as \"Return\", \"Escape\" or \"Left\"");
    // While checking, an unknown name still lands here as Key::Unknown, but only in a spare
    // Button: the failed check ends the build before a real one is filled.
    for (auto& k : keys)
        b.keys.push_back(KeyFromName(k));
    s.Field("interactable", b.interactable);
    s.Field("pressScale", b.pressScale).Between(0.5f, 1.5f);
    s.Field("takesHeld", b.takesHeld);
}

// Reads all the ways to place a widget, then settles them in a fixed order: margin replaces
// offsetMin and offsetMax, anchor replaces anchorMin and anchorMax, and size or offset is applied
// last, on top of those results.
void DescribeRect(Schema& s, RectTransform& r) {
    Vec2 anchor{0.5f, 0.5f}, offset{0, 0}, size{0, 0};
    s.Field("anchorMin", r.anchorMin).Between(0.0f, 1.0f);
    s.Field("anchorMax", r.anchorMax).Between(0.0f, 1.0f);
    s.Field("anchor", anchor).Between(0.0f, 1.0f);
    // Has to be read before the call to Place below, which positions the pivot.
    s.Field("pivot", r.pivot).Between(-10.0f, 10.0f);
    s.Field("offsetMin", r.offsetMin).Between(-kMostPixels, kMostPixels);
    s.Field("offsetMax", r.offsetMax).Between(-kMostPixels, kMostPixels);
    s.Field("offset", offset).Between(-kMostPixels, kMostPixels);
    s.Field("size", size).Between(0.0f, kMostPixels);
    std::vector<float> margin;
    s.Field("margin", margin)
        .Check([](auto& m) { return m.size() == 1 || m.size() == 4; },
               "must be [all] or [left, bottom, right, top]")
        .Between(-kMostPixels, kMostPixels);
    // One number stands for all four sides: [10] becomes [10, 10, 10, 10].
    if (margin.size() == 1) margin.assign(4, margin[0]);
    if (margin.size() == 4) {
        // Margins point inward while offsets point right and up, so the right and top ones change
        // sign: [10, 20, 30, 40] gives offsetMin (10, 20) and offsetMax (-30, -40).
        r.offsetMin = {margin[0], margin[1]};
        r.offsetMax = {-margin[2], -margin[3]};
    }
    if (s.Has("anchor")) r.anchorMin = r.anchorMax = anchor;
    if (s.Has("size")) {
        Vec2 at = r.anchorMin; // a fixed size keeps its anchors; the pivot sits at `offset`
        // Place takes a single anchor point, so a widget whose two anchors differ needs its
        // anchorMax put back afterwards.
        Vec2 keep = r.anchorMax;
        r.Place(at, offset, size);
        r.anchorMax = keep;
    } else if (s.Has("offset")) {
        // Without a size, the offset shifts both corners alike: margin [10] with offset (5, 0)
        // gives offsetMin (15, 10) and offsetMax (-5, -10).
        r.offsetMin += offset;
        r.offsetMax += offset;
    }
    float scale = 1;
    s.Field("scale", scale).Positive().Max(100.0f);
    r.scale = {scale, scale};
    s.Field("opacity", r.alpha).Between(0.0f, 1.0f);
    s.Field("role", r.role).NonEmpty();
}

// Reads a widget's table except for its parent, which DescribeParent handles separately because
// the node must be created under that parent before its parts can be filled. A component is added
// only when its table is present, so a widget without an image table gets no Image.
void DescribeWidget(Schema& s, WidgetParts& parts, Later& later, const Known& known) {
    s.Field("active", later.active);
    DescribeRect(s, parts.Rect());
    s.Field("animator", later.animator)
        .Check([&](const std::string& a) { return known.animations.count(a) > 0; },
               "must name one of the animations");
    const bool themed = s.Has("role");
    if (s.Has("image"))
        s.Table("image", [&](Schema& t) { DescribeImage(t, parts.AddImage(), themed); });
    if (s.Has("text"))
        s.Table("text", [&](Schema& t) { DescribeText(t, parts.AddText(), themed); });
    if (s.Has("button"))
        s.Table("button", [&](Schema& t) { DescribeButton(t, parts.AddButton(), *known.actions); });
    if (s.Has("panel"))
        s.Table("panel", [&](Schema& t) {
            Panel& panel = parts.AddPanel();
            t.Field("interactable", panel.interactable);
            t.Field("blocksInput", panel.blocksInput);
            t.Field("screen", panel.screen).NonEmpty();
        });
    if (s.Has("slider"))
        s.Table("slider", [&](Schema& t) {
            Slider& slider = parts.AddSlider();
            t.Field("min", slider.minValue).Between(-1e6f, 1e6f);
            t.Field("max", slider.maxValue).Between(-1e6f, 1e6f);
            t.Field("value", slider.value).Between(-1e6f, 1e6f);
            // Done after min and max are read, so the value is set against the range from the file
            // and not the default one.
            slider.SetValue(slider.value);
            t.Field("fill", later.sliderFill)
                .Check([&](const std::string& f) { return known.widgets.count(f) > 0; },
                       "must name a widget");
        });
}

void DescribeScreen(Schema& s, ScreenPose& pose, const Known& known) {
    // An empty list passes, so a screen need not show, hide or bring anything into view.
    auto widgets = [&](const std::vector<std::string>& names) {
        return std::all_of(names.begin(), names.end(),
                           [&](auto& n) { return known.widgets.count(n) > 0; });
    };
    s.Field("stage", pose.stage).NonEmpty();
    auto calls = s.Field("calls", pose.calls);
    if (s.Has("calls")) {
        // Resolved only for its error: the pose keeps the calls as text, not as a resolved action.
        auto resolved = known.actions->Resolve(pose.calls);
        const std::string problem = resolved ? "" : resolved.error();
        calls.Check([&](const std::string&) { return problem.empty(); }, problem);
    }
    s.Field("show", pose.show).Check(widgets, "must name widgets of this table");
    s.Field("hide", pose.hide).Check(widgets, "must name widgets of this table");
    s.Field("inView", pose.inView).Check(widgets, "must name widgets of this table");
    s.Field("texts", pose.texts, [&](Schema& t, ScreenPose::TextSet& set) {
        t.Field("widget", set.widget)
            .Check([&](const std::string& w) { return known.widgets.count(w) > 0; },
                   "must name a widget of this table");
        t.Field("text", set.text);
    });
}

// Accepting only names in above rules out cycles and means the parent's node exists by the time
// the child is created. In the building pass above is already full, so the order is proved by the
// checking pass alone.
void DescribeParent(Schema& s, std::string& parent, const Known& known) {
    s.Field("parent", parent)
        .Check([&](const std::string& p) { return known.above.count(p) > 0; },
               "must name a widget above this one");
}

// The canvas's settings, with the values that stand when the table is silent. Being separate from
// Canvas, they can be checked before one exists; BuildCanvas copies them over.
struct CanvasLook {
    Vec2 referenceResolution{1080, 1920};
    float match = 0;
    std::string layer = "Interface";
    int32_t order = 0;
    std::vector<std::string> animators;
    void Describe(Schema& s, const Known& known) {
        s.Field("referenceResolution", referenceResolution).Between(16.0f, kMostPixels);
        s.Field("match", match).Between(0.0f, 1.0f);
        s.Field("layer", layer).NonEmpty();
        s.Field("order", order).Between(-10000, 10000);
        s.Field("animators", animators)
            .Check(
                [&](const std::vector<std::string>& a) {
                    return std::all_of(a.begin(), a.end(),
                                       [&](auto& n) { return known.animations.count(n) > 0; });
                },
                "must name animations of this table");
    }
};

using Definitions = std::map<std::string, std::shared_ptr<AnimatorDefinition>, std::less<>>;

// The names, then every value checked on spare parts; the animations are kept.
Result<Definitions> Check(SceneData& data, std::string_view table, Known& known) {
    auto names = data.Apply(table, [&](Schema& s) {
        s.Each("widgets", [&](std::string_view n, Schema&) { known.widgets.emplace(n); });
        s.Each("animations", [&](std::string_view n, Schema&) { known.animations.emplace(n); });
    });
    if (!names) return MakeError(names.error());

    Definitions definitions;
    // The first problem of each kind, held until the reading ends. Errors from the schema are
    // reported ahead of both, then a missing stage, then an incomplete animation.
    std::string incomplete, stageless;
    AnimatorDefinition::Checks checks;
    checks.actions = known.actions;
    checks.isTarget = [&](std::string_view n) { return known.widgets.count(n) > 0; };
    auto read = data.Apply(table, [&](Schema& s) {
        CanvasLook look;
        look.Describe(s, known);
        s.Each("animations", [&](std::string_view n, Schema& a) {
            auto def = std::make_shared<AnimatorDefinition>();
            def->Describe(a, checks);
            // Has to come before the next line, which moves def away.
            if (incomplete.empty()) incomplete = def->incomplete;
            definitions.emplace(std::string(n), std::move(def));
        });
        known.above.clear();
        s.Each("widgets", [&](std::string_view n, Schema& w) {
            std::string parent;
            DescribeParent(w, parent, known);
            // Fresh parts for each widget, so no value carries over from the one before.
            SpareParts parts;
            Later later;
            DescribeWidget(w, parts, later, known);
            // Added only after the widget has been read, so it cannot name itself as its parent.
            known.above.emplace(n);
        });
        s.Each("screens", [&](std::string_view n, Schema& p) {
            ScreenPose pose;
            DescribeScreen(p, pose, known);
            if (pose.stage.empty() && stageless.empty()) stageless = n;
        });
    });
    if (!read) return MakeError(read.error());
    if (!stageless.empty()) {
        const std::string path = std::string(table) + ".screens." + stageless;
        const uint32_t line = data.LineOf(path);
        return MakeError(data.DisplayName() + ":" + (line ? std::to_string(line) + ":" : "") + " " +
                         path + ": a screen needs a stage");
    }
    if (!incomplete.empty()) return MakeError(data.DisplayName() + ": " + incomplete);
    return definitions;
}

// Searches depth first: a child is tested, then everything below it, then its next sibling. The
// root itself is not tested, and null means no match.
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
    Known known;
    known.actions = &actions;
    // A failed check returns before node has gained a component or a child.
    auto checked = Check(data, table, known);
    if (!checked) return MakeError(checked.error());
    Definitions& definitions = *checked;

    // The file is sound: this pass reads it straight into the new widgets.
    node.AddComponent<RectTransform>();
    Canvas& canvas = node.AddComponent<Canvas>();
    std::map<std::string, Node*, std::less<>> nodes;
    std::vector<std::pair<Node*, Later>> settle;
    CanvasLook look;
    auto built = data.Apply(table, [&](Schema& s) {
        look.Describe(s, known);
        s.Each("widgets", [&](std::string_view n, Schema& w) {
            std::string parent;
            DescribeParent(w, parent, known);
            // A widget without a parent goes directly under the canvas's node. The lookup uses at,
            // which would throw on an unknown name, but the check has already made sure that the
            // parent stands above.
            Node& widget = (parent.empty() ? node : *nodes.at(parent)).CreateChild(std::string(n));
            nodes[std::string(n)] = &widget;
            NodeParts parts(widget);
            Later later;
            DescribeWidget(w, parts, later, known);
            settle.emplace_back(&widget, std::move(later));
        });
        s.Each("screens", [&](std::string_view n, Schema& p) {
            ScreenPose pose;
            pose.name = n;
            DescribeScreen(p, pose, known);
            canvas.screens.push_back(std::move(pose));
        });
    });
    if (!built) return MakeError(built.error());
    canvas.referenceResolution = look.referenceResolution;
    canvas.match = look.match;
    canvas.SetLayer(look.layer);
    canvas.order = look.order;
    // Waits for the last widget, as a fill may stand lower in the file than its slider. A fill
    // name is only read inside a slider table, so the Slider looked up here exists.
    for (auto& [widget, later] : settle) {
        if (!later.sliderFill.empty())
            widget->GetComponent<Slider>()->fillRect =
                nodes.at(later.sliderFill)->GetComponent<RectTransform>();
        if (!later.active) widget->SetActive(false);
    }

    // Animators last: their first state's pose has the final word on the widgets.
    auto bind = [&](Node& owner, const std::string& name) -> Result<void> {
        auto& animator = owner.AddComponent<Animator>();
        animator.name = name;
        Node* ownerNode = &owner;
        // Names are looked up below the animator's own node first and then through the canvas, so
        // an animation on a widget meets that widget's children before anything else. FindUnder
        // skips the owner, so the owner's own name is left to canvas.Find.
        auto finder = [ownerNode, &canvas](std::string_view widget) -> Node* {
            if (Node* n = FindUnder(*ownerNode, widget)) return n;
            return canvas.Find(widget);
        };
        auto r = animator.Bind(definitions.at(name), actions, finder);
        if (!r) return MakeError(data.DisplayName() + ": " + std::string(table) + ": " + r.error());
        return {};
    };
    // The canvas's animators are bound before those of the widgets, in the order listed. The first
    // failure ends the build with an error.
    for (const std::string& a : look.animators)
        if (auto r = bind(node, a); !r) return MakeError(r.error());
    for (auto& [widget, later] : settle)
        if (!later.animator.empty())
            if (auto r = bind(*widget, later.animator); !r) return MakeError(r.error());
    return &canvas;
}

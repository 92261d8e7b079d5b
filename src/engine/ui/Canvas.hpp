#pragma once
// Canvas: the screen-space root of an interface. Its widgets (the nodes under it with a
// RectTransform) are laid out against a reference resolution scaled to the play field, drawn in
// tree order (later siblings and children on top) as one drawable on its layer, and get the
// touches and keys: topmost widget first, a blocking panel stops what lies beneath it.

#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/render/Drawable.hpp"
#include "engine/ui/ScreenPose.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Button;
class Image;
class Panel;
class RectTransform;
class Slider;
class Text;

class Canvas : public Drawable {
  public:
    Vec2 referenceResolution{1080, 1920}; // pixels the layout is written for
    float match = 0; // 0 scales with the field's width, 1 with its height, log-blended between

    // The screens its description lists for the developer's checks and pictures.
    std::vector<ScreenPose> screens;

    // Whether a screen named by a panel's `screen` is up; unset, every screen is.
    std::function<bool(std::string_view screen)> screenUp;

    Canvas(); // layer "Interface", screen space

    void Update() override; // lays out, then hands this frame's touches and keys to the buttons
    Bounds2 WorldBounds() const override;
    void Draw(DrawContext& context) override;

    // Lays every widget out for the current field; input and drawing do it themselves.
    void Layout();
    float scaleFactor() const { return scale_; } // field pixels per reference pixel
    Vec2 fieldSize() const;                      // the input's screen size

    // A widget by its node's name (null when there is none).
    Node* Find(std::string_view name) const;
    template <class T> T* Get(std::string_view name) const {
        Node* n = Find(name);
        return n ? n->GetComponent<T>() : nullptr;
    }

    struct Hit {
        RectTransform* target = nullptr; // the widget that took the touch
        Button* button = nullptr;        // when it is a control that reacts
    };
    // The topmost shown widget under a field point that takes touches.
    Hit HitTest(Vec2 fieldPoint);
    // The control a key would press now: the topmost that listens to it, unless a blocking
    // panel lies above it.
    Button* KeyTarget(Key key);

    // Keys press buttons as fingers with these ids, apart from every real finger.
    static int KeyFinger(Key key) { return -100000 - int(key); }

  private:
    struct Element {
        Node* node;
        RectTransform* rect;
        Image* image;
        Text* text;
        Button* button;
        Panel* panel;
        Slider* slider;
        int parent; // index, -1 for the top
        int end;    // one past the last element under it
    };
    struct Held {
        int finger;
        Button* button;         // null: the finger is down on nothing that reacts
        Key key = Key::Unknown; // for the fingers that stand for keys
        bool pressing = false;  // the button is pressed by this finger
    };
    void Refresh();
    void Visit(Node& node, int parent);
    void HideFrom(size_t first, size_t end);
    void PressAt(int finger, Vec2 point);
    void ReleaseFinger(int finger, Vec2 point, bool click, bool isKey);
    void Engage(Held& h);
    void Disengage(Held& h);
    void DropLostPresses();
    void TakeHeldFingers();
    void SettleHolds();
    bool Reacts(const Element& e) const;
    bool PanelReacts(const Panel& panel) const;
    void Relayout();

    std::vector<Element> elements_;
    std::vector<Bounds2> inner_; // per element: the safe part its children are laid out in
    std::map<std::string, Node*, std::less<>> names_;
    std::vector<Held> held_;
    std::vector<Key> keys_; // scratch: the keys some button listens to
    uint32_t generation_ = ~0u;
    float scale_ = 1;
    Vec2 field_;
    bool inputChanged_ = false;
};

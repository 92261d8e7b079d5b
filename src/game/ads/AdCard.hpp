#pragma once
// AdCard: the stand-in service's full-screen video card, drawn in screen space over
// everything: a title, a countdown, a progress bar and a skip control.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/render/RenderTypes.hpp"

#include <memory>
#include <string>

class MeshRenderer;
class TextRenderer;
struct Mesh;

class AdCard : public Component {
  public:
    void Awake() override;
    void Show(const std::string& title, const std::string& subtitle);
    void Hide();
    // remaining: seconds left; fraction: how much has played; skipIn: seconds until the
    // skip control appears (0 or less: it is shown).
    void SetProgress(float remaining, float fraction, float skipIn);
    // The skip control was clicked (pressed and released on it), or Escape was pressed,
    // this frame while it is shown.
    bool SkipPressed();
    bool shown() const;
    const Bounds2& skipRect() const { return skipRect_; } // pixels

  private:
    void Layout(Vec2 screen);
    MeshRenderer& AddMesh(Node& at, int order);
    TextRenderer& AddText(Node& at, int order, float size);
    Bounds2 skipRect_; // pixels
    Vec2 laidOutFor_;
    int skipFinger_ = -9999; // the finger that pressed the skip control
    bool skippable_ = false;
    float barWidth_ = 0, barHeight_ = 0;
    Node* card_ = nullptr;
    Node* barFill_ = nullptr;
    Node* skip_ = nullptr;
    MeshRenderer *backdrop_ = nullptr, *track_ = nullptr, *fill_ = nullptr, *skipBox_ = nullptr;
    MeshRenderer *badge_ = nullptr, *ring_ = nullptr;
    TextRenderer *badgeText_ = nullptr, *title_ = nullptr, *subtitle_ = nullptr;
    TextRenderer *count_ = nullptr, *skipText_ = nullptr, *skipWait_ = nullptr;
};

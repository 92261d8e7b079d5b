#pragma once
// AdCard: the stand-in service's full-screen video card, an interface of its own drawn over
// everything: a title, a countdown, a progress bar and a skip control, inside the safe area.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/render/RenderTypes.hpp"

#include <string>

class Canvas;
class Node;
class RectTransform;
class Text;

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
    Bounds2 skipRect() const; // pixels

  private:
    Canvas* canvas_ = nullptr;
    Node* card_ = nullptr;
    RectTransform* barFill_ = nullptr;
    RectTransform* skip_ = nullptr;
    Text *title_ = nullptr, *subtitle_ = nullptr, *count_ = nullptr, *skipWait_ = nullptr;
    int skipFinger_ = -9999; // the finger that pressed the skip control
    bool skippable_ = false;
};

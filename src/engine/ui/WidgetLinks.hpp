#pragma once
// WidgetLinks: how a screen's code finds the widgets the interface description made, by name,
// remembering the first one that is missing (or lacks the part asked for) for one clear message.

#include "engine/Result.hpp"
#include "engine/ui/Canvas.hpp"

#include <string>
#include <string_view>
#include <typeinfo>

class Animator;

class WidgetLinks {
  public:
    WidgetLinks(const Canvas& canvas, std::string screen)
        : canvas_(canvas), screen_(std::move(screen)) {}

    Node* NodeNamed(std::string_view name);
    // The widget's component of type T (Text, Image, Button, Panel, Slider, RectTransform).
    template <class T> T* Get(std::string_view name) {
        Node* n = NodeNamed(name);
        if (!n) return nullptr;
        T* part = n->GetComponent<T>();
        if (!part) Miss(name, " with a ", typeid(T).name());
        return part;
    }
    // The animator on the named widget (any name when `animator` is empty).
    Animator* AnimatorOn(std::string_view widget, std::string_view animator = {});

    // "ui.toml: the main menu needs a widget "playButton"" for the first miss.
    Result<void> Check() const;

  private:
    void Miss(std::string_view name, const char* what, const char* part);
    const Canvas& canvas_;
    std::string screen_;
    std::string missing_;
};

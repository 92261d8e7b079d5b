/*
 * Lets a screen fetch its widgets one after another and test once at the end: a failed lookup
 * returns null and records a message, which Check turns into an error.
 */
#include "engine/ui/WidgetLinks.hpp"

#include "engine/ui/Animator.hpp"

#include <cctype>

namespace {
// A readable part name from the type's mangled name ("4Text" -> "Text").
std::string PartName(const char* mangled) {
    std::string s = mangled;
    size_t i = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}
} // namespace

Node* WidgetLinks::NodeNamed(std::string_view name) {
    Node* n = canvas_.Find(name);
    if (!n) Miss(name, "", "");
    return n;
}

Animator* WidgetLinks::AnimatorOn(std::string_view widget, std::string_view animator) {
    Node* n = NodeNamed(widget);
    if (!n) return nullptr;
    Animator* a = Animator::On(*n, animator);
    if (!a)
        Miss(widget, " with the animation ",
             animator.empty() ? "any" : std::string(animator).c_str());
    return a;
}

void WidgetLinks::Miss(std::string_view name, const char* what, const char* part) {
    // The first miss wins, so later ones cannot overwrite the message.
    if (!missing_.empty()) return;
    missing_ = "the " + screen_ + " needs a widget \"" + std::string(name) + "\"";
    // Only Get passes " with a ", and its part is a raw type name that needs its leading digits
    // removed; animation names are used as they are.
    if (*what)
        missing_ += what + (std::string(what) == " with a " ? PartName(part) : std::string(part));
}

Result<void> WidgetLinks::Check() const {
    if (missing_.empty()) return {};
    return MakeError(missing_);
}

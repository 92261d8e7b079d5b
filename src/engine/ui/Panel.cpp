/*
 * Keeps no opacity itself: it reads and writes the alpha of its node's RectTransform, and without
 * one reads 1 and ignores writes.
 */
#include "engine/ui/Panel.hpp"

#include "engine/Node.hpp"
#include "engine/ui/RectTransform.hpp"

RectTransform* Panel::rect() const {
    return node().GetComponent<RectTransform>();
}

float Panel::alpha() const {
    RectTransform* r = rect();
    return r ? r->alpha : 1.0f;
}

void Panel::SetAlpha(float a) {
    if (RectTransform* r = rect()) r->alpha = a;
}
